#include "daemon_settings.h"

#include "saver_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kConfigVariable[] = "AOKIRI_CONFIG_DIR";

// Ours, a real folder (no link), and closed to everyone else: a folder in a
// shared /tmp could have been made by another user beforehand.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

std::string FolderName(const SaverSettings& settings)
{
    char name[96];
    std::snprintf(name, sizeof name, "speed%d-moving%d-sound%d-distance%d", settings.speed, settings.moveMode,
                  settings.soundOff, settings.distance);
    return name;
}

void LayOver(SaverSettings& settings, const std::optional<int16_t> (&overrides)[4])
{
    int16_t* fields[] = {&settings.speed, &settings.moveMode, &settings.soundOff, &settings.distance};  // SettingKey order
    for (int key = 0; key < 4; ++key)
        if (overrides[key]) *fields[key] = *overrides[key];
}

// The saver's own writer, pointed at folder for the time of the call, so
// that the file has exactly the form the settings dialog gives it.
bool WriteSettingsIn(const std::string& folder, const SaverSettings& settings)
{
    const char* previous = std::getenv(kConfigVariable);
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv(kConfigVariable, folder.c_str(), 1);
    const bool written = WriteSaverSettings(settings);
    if (saved) setenv(kConfigVariable, saved->c_str(), 1);
    else unsetenv(kConfigVariable);
    return written;
}

}  // namespace

std::string DaemonSettingsBase(const char* runtimeDir, const char* tempDir, unsigned uid)
{
    if (runtimeDir && runtimeDir[0] == '/') return std::string(runtimeDir) + "/aokiri";
    std::string temporary = tempDir && tempDir[0] == '/' ? tempDir : "/tmp";
    return temporary + "/aokiri-" + std::to_string(uid);
}

std::string WriteDaemonSettings(const std::string& base, const std::optional<int16_t> (&overrides)[4])
{
    SaverSettings settings = ReadSaverSettings();
    LayOver(settings, overrides);
    const std::string folder = base + "/" + FolderName(settings);
    if (!MakePrivateFolder(base) || !MakePrivateFolder(folder)) return std::string();

    // Written whole in a folder of its own, then renamed into place: a saver
    // already running with the same values never reads half a file.
    std::string staging = base + "/.new-XXXXXX";
    if (!mkdtemp(staging.data())) return std::string();
    const std::string staged = staging + "/" + SETTINGS_FILE;
    const std::string target = folder + "/" + SETTINGS_FILE;
    const bool placed = WriteSettingsIn(staging, settings) && std::rename(staged.c_str(), target.c_str()) == 0;
    unlink(staged.c_str());  // only left behind when the rename failed
    rmdir(staging.c_str());
    return placed ? folder : std::string();
}
