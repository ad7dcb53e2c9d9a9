#include "daemon_settings.h"

#include "saver_settings.h"
#include "winsys/private_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

constexpr char kConfigVariable[] = "AOKIRI_CONFIG_DIR";
constexpr char kStagingPrefix[] = ".new-";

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

// Staging folders are named after their writer's process. The daemons kill
// savers routinely, sometimes while one writes: what such a writer left is
// removed by the next one.
void RemoveStagingOfEndedWriters(const std::string& base)
{
    DIR* entries = opendir(base.c_str());
    if (!entries) return;
    while (const dirent* entry = readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, kStagingPrefix, sizeof kStagingPrefix - 1) != 0) continue;
        const long writer = std::strtol(name + sizeof kStagingPrefix - 1, nullptr, 10);
        if (writer <= 0 || kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) continue;
        const std::string staging = base + "/" + name;
        unlink((staging + "/" + SETTINGS_FILE).c_str());
        rmdir(staging.c_str());
    }
    closedir(entries);
}

}  // namespace

std::string WriteDaemonSettings(const std::string& base, const std::optional<int16_t> (&overrides)[4])
{
    SaverSettings settings = ReadSaverSettings();
    LayOver(settings, overrides);
    const std::string folder = base + "/" + FolderName(settings);
    if (!WinsysMakePrivateFolder(base) || !WinsysMakePrivateFolder(folder)) return std::string();
    RemoveStagingOfEndedWriters(base);

    // Written whole in a folder of its own, then renamed into place: a saver
    // already running with the same values never reads half a file.
    std::string staging = base + "/" + kStagingPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(staging.data())) return std::string();
    const std::string staged = staging + "/" + SETTINGS_FILE;
    const std::string target = folder + "/" + SETTINGS_FILE;
    const bool placed = WriteSettingsIn(staging, settings) && std::rename(staged.c_str(), target.c_str()) == 0;
    unlink(staged.c_str());  // only left behind when the rename failed
    rmdir(staging.c_str());
    return placed ? folder : std::string();
}
