# The 32-bit Wine that runs the shipped aokiri.scr on this x86-64 machine,
# whose kernel refuses 32-bit programs: Debian's i386 Wine packages, unpacked
# into build/i686/root without touching the system's own packages, run by
# qemu's user-mode emulator through binfmt_misc. The host's 64-bit
# wineserver serves it (Debian's wineserver script picks it). Sourced after
# lib.sh, not run.

AOKIRI_I686="$AOKIRI_ROOT/build/i686"
AOKIRI_WINE32="$AOKIRI_I686/wine"

# Registers qemu for i386 programs. The F flag opens the emulator now, so
# that it is found whatever root a program later sees.
register_i386_emulator() {
  local binfmt=/proc/sys/fs/binfmt_misc
  [ -e "$binfmt/register" ] || as_root mount -t binfmt_misc binfmt_misc "$binfmt" || return 1
  [ -e "$binfmt/qemu-i386" ] && return 0
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" | as_root tee "$binfmt/register" >/dev/null
}

# Downloads wine32:i386 and everything it depends on with an apt of its own
# (its own lists, cache and empty package database) and unpacks them.
unpack_wine32() {
  local root="$AOKIRI_I686/root" apt="$AOKIRI_I686/apt"
  [ -f "$root/.unpacked" ] && return 0
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/state/status"
  cat >"$apt/apt.conf" <<EOF
APT::Architecture "i386";
APT::Architectures { "i386"; };
APT::Install-Recommends "false";
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
Debug::NoLocking "true";
EOF
  APT_CONFIG="$apt/apt.conf" apt-get update -qq &&
    APT_CONFIG="$apt/apt.conf" apt-get install -y -qq --download-only wine32 >/dev/null || return 1
  rm -rf "$root" && mkdir -p "$root"
  for package in "$apt"/cache/archives/*.deb; do dpkg-deb -x "$package" "$root" || return 1; done
  mark_zlib_builtin "$root"
  # The i386 loader finds /lib/i386-linux-gnu only through its cache, which
  # a package's install scripts would have made.
  echo 'include /etc/ld.so.conf.d/*.conf' >"$root/etc/ld.so.conf"
  as_root ldconfig -r "$root" || return 1
  touch "$root/.unpacked"
}

# What libwine's install script does: Wine's zlib1.dll is mingw's, marked
# as one of Wine's own.
mark_zlib_builtin() {
  local from="$1/usr/i686-w64-mingw32/lib/zlib1.dll" to="$1/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  { head -c 64 "$from"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$from"; } >"$to"
}

write_wine32_launcher() {
  cat >"$AOKIRI_WINE32" <<EOF
#!/bin/sh
# Runs a program under the 32-bit Wine in $AOKIRI_I686/root.
export QEMU_LD_PREFIX="$AOKIRI_I686/root" WINEARCH=win32
# No menu entries, no Mono or Gecko: each would be one more emulated start.
export WINEDLLOVERRIDES="\${WINEDLLOVERRIDES:-winemenubuilder.exe,mscoree,mshtml=}"
exec "$AOKIRI_I686/root$AOKIRI_WINE_DIR/wine" "\$@"
EOF
  chmod +x "$AOKIRI_WINE32"
}

# prepare_wine32 PREFIX: everything above, then a 32-bit prefix (minutes
# under emulation the first time; kept between runs).
prepare_wine32() {
  local prefix="$1"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qemu-user-static \
    >/dev/null || { echo "apt-get could not install qemu-user-static" >&2; return 1; }
  register_i386_emulator || { echo "cannot register qemu for i386 programs" >&2; return 1; }
  unpack_wine32 || { echo "cannot fetch Debian's i386 Wine" >&2; return 1; }
  write_wine32_launcher
  export WINEPREFIX="$prefix" WINEDEBUG=-all
  if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    # The launcher leaves out Mono and Gecko, whose installers would wait for a
    # click; no display, so that no desktop process of the set-up stays on an
    # X server. wineboot's own end says little: under emulation on a busy
    # machine the loader stops waiting for the set-up ("boot event wait timed
    # out"), cannot load kernel32.dll yet and ends with 53, while the set-up
    # goes on for minutes. So wait for the set-up, then try the prefix.
    env -u DISPLAY "$AOKIRI_WINE32" wineboot -i >"$prefix.log" 2>&1
    local booted=$?
    while pgrep -f 'system32.wineboot.exe' >/dev/null; do sleep 5; done
    # The desktop and device services linger; the server saves the registry
    # when it is stopped.
    "$AOKIRI_WINESERVER" -k
    env -u DISPLAY "$AOKIRI_WINE32" cmd /c exit 7 >>"$prefix.log" 2>&1
    local tried=$?
    "$AOKIRI_WINESERVER" -k
    [ "$tried" = 7 ] || {
      echo "the 32-bit prefix could not be made: wineboot ended with $booted, and a program in the prefix with $tried, not 7 ($prefix.log)" >&2
      return 1
    }
    touch "$prefix/.ready"
  fi
  "$AOKIRI_WINESERVER" -p
}
