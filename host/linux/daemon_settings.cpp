#include "daemon_settings.h"

#include "saver_settings.h"
#include "winsys/private_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char CONFIG_VARIABLE[] = "AOKIRI_CONFIG_DIR";
constexpr char STAGING_PREFIX[] = ".new-";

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
    const char* previous = std::getenv(CONFIG_VARIABLE);
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv(CONFIG_VARIABLE, folder.c_str(), 1);
    const bool written = WriteSaverSettings(settings);
    if (saved) setenv(CONFIG_VARIABLE, saved->c_str(), 1);
    else unsetenv(CONFIG_VARIABLE);
    return written;
}

// A staging folder older than this was left by a writer that the daemon
// killed mid-write; a live one is written and gone in milliseconds. Age
// rather than the writer's process, which another machine sharing the home
// or another pid namespace would show as gone while it still writes.
constexpr long long LEFT_STAGING_SECONDS = 60;

bool IsLeftStaging(const std::string& path)
{
    struct stat info;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           now.tv_sec - info.st_mtim.tv_sec > LEFT_STAGING_SECONDS;
}

// Whatever a killed writer left inside (the settings file, the writer's
// own temporary file) goes with the folder.
void RemoveFolder(const std::string& folder)
{
    if (DIR* entries = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(entries))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        closedir(entries);
    }
    rmdir(folder.c_str());
}

void RemoveLeftStaging(const std::string& base)
{
    DIR* entries = opendir(base.c_str());
    if (!entries) return;
    while (const dirent* entry = readdir(entries)) {
        if (std::strncmp(entry->d_name, STAGING_PREFIX, sizeof STAGING_PREFIX - 1) != 0) continue;
        const std::string staging = base + "/" + entry->d_name;
        if (IsLeftStaging(staging)) RemoveFolder(staging);
    }
    closedir(entries);
}

// Named after the machine and the process, for whoever finds one left.
std::string StagingPattern(const std::string& base)
{
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    for (char& c : host)
        if (c == '/') c = '_';
    return base + "/" + STAGING_PREFIX + host + "-" + std::to_string(getpid()) + "-XXXXXX";
}

}  // namespace

std::string WriteDaemonSettings(const std::string& base, const std::optional<int16_t> (&overrides)[4])
{
    SaverSettings settings = ReadSaverSettings();
    LayOver(settings, overrides);
    const std::string folder = base + "/" + FolderName(settings);
    if (!WinsysMakePrivateFolder(base) || !WinsysMakePrivateFolder(folder)) return std::string();
    RemoveLeftStaging(base);

    // Written whole in a folder of its own, then renamed into place: a saver
    // already running with the same values never reads half a file.
    std::string staging = StagingPattern(base);
    if (!mkdtemp(staging.data())) return std::string();
    const std::string staged = staging + "/" + SETTINGS_FILE;
    const std::string target = folder + "/" + SETTINGS_FILE;
    const bool placed = WriteSettingsIn(staging, settings) && std::rename(staged.c_str(), target.c_str()) == 0;
    unlink(staged.c_str());  // only left behind when the rename failed
    rmdir(staging.c_str());
    return placed ? folder : std::string();
}
