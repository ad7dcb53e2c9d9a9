/*
 * ReadIdleDelay is run over a table of texts, and each row says whether the text is taken and, if
 * it is, the seconds it yields. A refused text must leave the output as it was.
 */
#include "idle/idle_mode.h"

#include <gtest/gtest.h>

namespace {

struct DelayCase {
    const char* text;
    bool read;
    unsigned seconds;
};

// The most is what fits the idle protocols' 32-bit milliseconds.
const DelayCase DELAYS[] = {
    {"300", true, 300},         {"1", true, 1},         {"0", false, 0},      {"", false, 0},
    {"4294967", true, 4294967}, {"4294968", false, 0},  {"99999999999999999999", false, 0},
    {"-5", false, 0},           {"+5", false, 0},       {" 5", false, 0},     {"5s", false, 0},
    {"007", true, 7},
};

TEST(IdleDelay, ReadsWholeSecondsThatFitTheProtocols)
{
    for (const DelayCase& delay : DELAYS) {
        // 12345 is in no row, so a refused text that wrote anything at all fails the second check.
        unsigned seconds = 12345;
        EXPECT_EQ(delay.read, ReadIdleDelay(delay.text, seconds)) << '"' << delay.text << '"';
        EXPECT_EQ(delay.read ? delay.seconds : 12345u, seconds) << '"' << delay.text << '"';
    }
}

}  // namespace
