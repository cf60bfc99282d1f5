/*
 * Checks how the Sample loader turns files into samples. Flags 0 give a FlatSample, flags 1 a
 * StreamSample, and other flags fail. Damaged or missing files throw in the resource manager, yet
 * handles still return a silent sample whose stands_in() is true, and each such file is logged
 * once. A stream played again restarts at position 0, and a stream with no frames plays silence
 * and stops.
 */
#include "engine/platform/sample_loader.h"

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/platform/flat_sample.h"
#include "engine/platform/sound.h"
#include "engine/platform/stream_sample.h"
#include "engine/res/res_exception.h"

namespace kq {
namespace {

class SampleLoaderTest : public test::AudioFixture
{
protected:
    // "not loaded" when the resource manager cannot load the file (a handle then gets the
    // silent stand-in), else "loaded".
    std::string load_failure(const std::string& path, int flags)
    {
        // Calling m_res->load directly, not through a handle, lets a failure surface as
        // ResException; "null" would mean load returned nothing without throwing.
        ResRequest request{type_name<Sample>(), ResKey{path, flags}};
        try {
            return m_res->load(request) ? "loaded" : "null";
        } catch (const ResException&) {
            return "not loaded";
        }
    }
};

TEST_F(SampleLoaderTest, TheFlagsChooseTheKind)
{
    // 2205 frames at 22050 Hz make 100 ms, which length() reports for both kinds.
    write("tone.wav", test::make_wav(test::tone(2205, 1, 22050, 440.0), 1, 22050));
    write("tone.ogg", test::make_ogg(test::tone(2205, 2, 22050, 440.0), 2, 22050));
    for (const char* path : {"tone.wav", "tone.ogg"}) {
        SCOPED_TRACE(path);
        ResHandle<Sample> flat = handle(path, 0);
        ResHandle<Sample> stream = handle(path, 1);
        EXPECT_NE(dynamic_cast<FlatSample*>(flat.get()), nullptr);
        EXPECT_NE(dynamic_cast<StreamSample*>(stream.get()), nullptr);
        EXPECT_EQ(flat.get()->length(), 100);
        EXPECT_EQ(stream.get()->length(), 100);
        // Flags 2 select neither kind, so the load throws.
        EXPECT_EQ(load_failure(path, 2), "not loaded");
    }
}

// Damaged files are load errors of the resource manager, whichever the kind.
TEST_F(SampleLoaderTest, DamagedFilesAreNotLoaded)
{
    const std::string wav = test::make_wav(test::tone(2205, 1, 22050, 440.0), 1, 22050);
    const std::string ogg = test::make_ogg(test::tone(2205, 1, 22050, 440.0), 1, 22050);
    write("empty.wav", "");
    write("text.wav", "not a sound at all");
    // Only the first 40 and 100 bytes are written, cutting each file short.
    write("cut.wav", wav.substr(0, 40));
    write("cut.ogg", ogg.substr(0, 100));
    for (const char* path : {"empty.wav", "text.wav", "cut.wav", "cut.ogg", "missing.wav"})
        for (int flags : {0, 1})
            EXPECT_EQ(load_failure(path, flags), "not loaded") << path << " " << flags;
    // Flat loads and stream opens each log the library's error code under their own function name.
    EXPECT_NE(m_log.text("audio").find("\nBass error in function BASS_SampleLoad, code: 41\n"), std::string::npos);
    EXPECT_NE(m_log.text("audio").find("\nBass error in function BASS_StreamCreateFileUser, code: 41\n"),
              std::string::npos);
    // A sound that is missing or broken plays nothing, and the game goes on; each file is
    // logged once, by name.
    for (const char* path : {"empty.wav", "text.wav", "cut.wav", "cut.ogg", "missing.wav"}) {
        // Each file is requested twice, yet the log must hold its line only once.
        for (int i = 0; i < 2; ++i) {
            ResHandle<Sample> sample = handle(path);
            ASSERT_NE(sample.get(), nullptr) << path;
            EXPECT_TRUE(sample.get_loaded()->stands_in()) << path;
            EXPECT_EQ(sample.get()->length(), 0) << path;
            Sound sound;
            sound.play(sample.get(), true, 0.0f, 1.0f, 0);
            EXPECT_FALSE(sound.is_playing()) << path;
        }
        // The log line quotes the type name, the path and flags 0.
        const std::string line = "! \"class kq::Sample\" \"" + std::string(path) + "\" 0 stood in for: ";
        const std::string logged = m_log.text("res");
        EXPECT_NE(logged.find(line), std::string::npos) << path;
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << "once: " << path;
    }
    // After all those plays, the mix is still silent.
    EXPECT_EQ(pull(4), std::vector<float>(8, 0.0f));
}

TEST_F(SampleLoaderTest, AStreamPlayedAgainStartsFromTheBeginning)
{
    std::vector<std::int16_t> ramp;
    // Sample i holds the value i, so each frame's level shows where the stream is.
    for (int i = 0; i < 44100; ++i)
        ramp.push_back(std::int16_t(i % 30000));
    write("ramp.wav", test::make_wav(ramp, 1, 44100));
    ResHandle<Sample> stream = handle("ramp.wav", 1);
    Sound sound;
    sound.play(stream.get(), false, 0.0f, 1.0f, 0);
    // 441 × 3 = 1323 frames at 44100 Hz is 30 ms, the reported position.
    pull(441 * 3);
    EXPECT_EQ(sound.position(), 30);
    sound.stop();
    sound.play(stream.get(), false, 0.0f, 1.0f, 0);
    EXPECT_EQ(sound.position(), 0);
    // The first two frames are samples 0 and 1, each mono value copied to both channels: 0 and 1 /
    // 32768.
    EXPECT_EQ(pull(2), (std::vector<float>{0.0f, 0.0f, 1.0f / 32768.0f, 1.0f / 32768.0f}));
}

TEST_F(SampleLoaderTest, AStreamWithoutSoundPlaysAsSilence)
{
    // An Ogg with no samples gives length 0.
    write("silent.ogg", test::make_ogg({}, 1, 44100));
    ResHandle<Sample> stream = handle("silent.ogg", 1);
    ASSERT_NE(stream.get(), nullptr);
    EXPECT_EQ(stream.get()->length(), 0);
    Sound sound;
    sound.play(stream.get(), true, 0.0f, 1.0f, 0);
    EXPECT_EQ(pull(64), std::vector<float>(128, 0.0f));
    // Even looping, a sound with nothing in it ends: is_playing() is false after the pull.
    EXPECT_FALSE(sound.is_playing());
}

}
}
