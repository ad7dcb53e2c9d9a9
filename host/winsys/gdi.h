// gdi32 of the layer (gdi/): device contexts, bitmaps, brushes, blits and
// stretches. See winsys.h.
#pragma once

#include "types.h"

extern "C" {

// ---- Drawing -------------------------------------------------------------
//
// Bitmaps are device bitmaps at the screen's depth, 32 bits a pixel; an
// 8-bit or 4-bit bitmap resource is converted once, when it is loaded. A
// memory device context starts with a 1 x 1 monochrome bitmap selected, as
// on Windows. A device context's stretch mode starts as Windows' default,
// BLACKONWHITE; COLORONCOLOR and HALFTONE may be set.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

#define SRCCOPY 0x00CC0020u
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define CLR_INVALID 0xFFFFFFFFu

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5

// The whole screen for a null window.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectA(HANDLE object, int size, LPVOID buffer);
HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF colour);
int GetClipBox(HDC dc, LPRECT rect);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation);
// Returns once what was drawn has reached the screen.
BOOL GdiFlush();
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD operation);
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// Returns the mode before, or 0 for a mode that is refused.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);

}  // extern "C"
