#include "engine/host/audio/make_audio_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kq {
namespace {

// The tests run with SDL_AUDIODRIVER=dummy: SDL is the back end chosen, on that driver.
TEST(MakeAudioOutput, ChoosesSdlWhereSdlHasADriver)
{
    std::unique_ptr<AudioOutput> output = make_audio_output();
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->open(AudioOutput::default_device, 44100, [](float* out, int frames) {
        std::fill(out, out + frames * 2, 0.0f);
    }));
    EXPECT_EQ(output->driver(), "dummy");
    output->close();
    EXPECT_EQ(output->driver(), "");
}

// Where SDL's audio cannot start (here a driver named that does not exist), the null output
// is chosen: its default device fails with SDL's reason and its silent device opens.
TEST(MakeAudioOutput, ChoosesTheNullOutputWhereSdlCannotStart)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::unique_ptr<AudioOutput> output = make_audio_output();
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(output, nullptr);
    const auto silence = [](float* out, int frames) { std::fill(out, out + frames * 2, 0.0f); };
    EXPECT_FALSE(output->open(AudioOutput::default_device, 44100, silence));
    EXPECT_EQ(output->open_error().rfind("SDL audio: ", 0), 0u) << output->open_error();
    EXPECT_NE(output->open_error().find("no_such_driver"), std::string::npos) << output->open_error();
    ASSERT_TRUE(output->open(AudioOutput::silent_device, 44100, silence));
    EXPECT_EQ(output->driver(), "null");
    EXPECT_EQ(output->open_error(), "");
    output->close();
}

}
}
