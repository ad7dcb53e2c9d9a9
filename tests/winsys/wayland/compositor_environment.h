// The environment a Wayland client finds its compositor by, pointing at a
// runtime folder of the test's own and the tests' compositor's socket
// there; put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace winsys {

class CompositorEnvironment : public ::testing::Test {
protected:
    static constexpr char SOCKET[] = "aokiri-test-compositor";

    void SetUp() override
    {
        char folder[] = "/tmp/aokiri-wayland-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime_ = folder;
        Keep("XDG_RUNTIME_DIR", runtime_);
        Keep("WAYLAND_DISPLAY", SOCKET);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : kept_)
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }

private:
    void Keep(const char* name, const std::string& value)
    {
        const char* previous = std::getenv(name);
        kept_[name] = {previous ? previous : "", previous != nullptr};
        setenv(name, value.c_str(), 1);
    }

    std::string runtime_;
    std::map<std::string, std::pair<std::string, bool>> kept_;
};

}  // namespace winsys
