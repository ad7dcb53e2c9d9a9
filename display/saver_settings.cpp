#include "saver_settings.h"

#include "platform.h"

namespace {

struct SettingEntry {
    const char* section;
    const char* key;
    int16_t defaultValue;
};

// Indexed by SettingKey.
constexpr SettingEntry SETTINGS[] = {
    {"SPEED_SECTION", "SPEED", 2},
    {"MOVING_SECTION", "MOVING", 0},
    {"SOUND_SECTION", "SOUND", 1},
    {"DISTANCE_SECTION", "DISTANCE", 1},
};

}  // namespace

int16_t ReadSetting(SettingKey key)
{
    const SettingEntry& entry = SETTINGS[key];
    UINT value = GetPrivateProfileIntA(entry.section, entry.key, entry.defaultValue, SETTINGS_FILE);
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool WriteSetting(SettingKey key, int16_t value)
{
    const SettingEntry& entry = SETTINGS[key];
    char text[16];
    wsprintfA(text, "%d", static_cast<int>(value));
    return WritePrivateProfileStringA(entry.section, entry.key, text, SETTINGS_FILE) != FALSE;
}

SaverSettings ReadSaverSettings()
{
    SaverSettings settings;
    settings.speed = ReadSetting(SETTING_SPEED);
    settings.moveMode = ReadSetting(SETTING_MOVING);
    settings.soundOff = ReadSetting(SETTING_SOUND);
    settings.distance = ReadSetting(SETTING_DISTANCE);
    return settings;
}

// Every key is tried even after one fails: a passing fault must not lose
// the choices that could still be written. The four writes hold a mutex
// that every process shares, so that two dialogs saving at once leave the
// choices of one of them, never some of each. Past SETTINGS_MUTEX_WAIT_MS,
// or where no mutex can be made at all, the keys are written without it:
// a holder that never lets go must not cost the user the choices.
bool WriteSaverSettings(const SaverSettings& settings)
{
    const int16_t values[] = {settings.speed, settings.moveMode, settings.soundOff, settings.distance};
    const HANDLE lock = CreateMutexA(nullptr, FALSE, SETTINGS_MUTEX);
    const DWORD waited = lock ? WaitForSingleObject(lock, SETTINGS_MUTEX_WAIT_MS) : WAIT_FAILED;
    const bool locked = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    bool allWritten = true;
    for (int key = SETTING_SPEED; key <= SETTING_DISTANCE; ++key)
        allWritten = WriteSetting(static_cast<SettingKey>(key), values[key]) && allWritten;
    if (locked) ReleaseMutex(lock);
    if (lock) CloseHandle(lock);
    return allWritten;
}
