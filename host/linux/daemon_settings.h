// The settings that the daemons' options choose, handed to the saver
// through its own settings file: a Wf_Aokiri.ini holding the user's values
// with the options laid over them, in a private folder that
// AOKIRI_CONFIG_DIR then names. The saver and the layer read it as they
// read any settings file; the user's own file is never written.
//
// The saver ends through ExitProcess, usually when the daemon kills it, so
// nothing can be removed afterwards. The file therefore lives in a folder
// named after its four values, under the user's private folder
// (winsys/private_folder.h; on tmpfs and emptied at logout where there is a
// runtime folder): runs with the same values share it, so the files never
// pile up, and runs with other values, such as the settings program's
// preview beside the running saver, never overwrite each other's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reads the user's settings as the saver reads them (from the folder the
// environment names now), lays the overrides over them (indexed by
// SettingKey), and puts the whole file in place at once under base, in a
// folder only this user can enter. Returns that folder; empty when it
// could not be made safely, and the environment is then as it was.
std::string WriteDaemonSettings(const std::string& base, const std::optional<int16_t> (&overrides)[4]);
