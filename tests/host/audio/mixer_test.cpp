/*
 * Checks mix_voices, which writes the voices' 16-bit sources into an interleaved stereo float
 * buffer. It scales each side by its own gain, steps a fixed-point position per output frame,
 * loops or ends at the source's end, and holds the sum within full scale. Also checks mix_step,
 * which turns a playback frequency into such a step.
 */
#include "engine/host/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kq {
namespace {

// The gain that maps a sample of 32768 to 1.0, so expected values can be written in sample units.
constexpr float unit = 1.0f / 32768.0f;

// Converts frames into the fixed-point position, where mix_one_frame is one frame; 0.5 gives half
// of it, truncated.
std::uint64_t frames_fixed(double frames)
{
    return std::uint64_t(frames * double(mix_one_frame));
}

struct MixCase
{
    const char* name;
    std::vector<std::int16_t> data;
    int channels;
    double start;
    double step;
    float left;
    float right;
    bool loop;
    std::vector<float> expected;  // interleaved stereo, in sample units
    double end_position;
    bool ended;
};

TEST(Mixer, MixesOneVoice)
{
    // At half speed, {0, 100, 200} read at 0, 0.5 … 2.5 gives 0, 50, 100, 150, 200 and then 100,
    // because frame 2 is blended with silence past the end. The voice stops at 3 without having
    // ended. A voice ends, keeping its position, only when a frame is read at or past its end, as
    // the fourth frame of the first case shows. A loop's position is brought into range when read,
    // so {5, 6, 7} entered at 4 reads frames 1 and 2 and stops at 3.
    const std::vector<MixCase> cases = {
        {"mono at its own rate, centred", {100, 200, 300}, 1, 0, 1, unit, unit, false,
         {100, 100, 200, 200, 300, 300, 0, 0}, 3, true},
        {"mono panned: each side its own gain", {100, 200}, 1, 0, 1, unit, 0.5f * unit, false,
         {100, 50, 200, 100, 0, 0}, 2, true},
        {"stereo keeps its sides apart", {10, -10, 20, -20}, 2, 0, 1, unit, unit, false,
         {10, -10, 20, -20, 0, 0}, 2, true},
        {"half speed interpolates between frames", {0, 100, 200}, 1, 0, 0.5, unit, unit, false,
         {0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 100, 100}, 3, false},
        {"double speed skips frames", {1, 2, 3, 4, 5, 6}, 1, 0, 2, unit, unit, false,
         {1, 1, 3, 3, 5, 5, 0, 0}, 6, true},
        {"a loop starts over at frame 0", {7, 8, 9}, 1, 0, 1, unit, unit, true,
         {7, 7, 8, 8, 9, 9, 7, 7, 8, 8}, 2, false},
        {"the last frame of a loop leads into frame 0", {0, 100}, 1, 1, 0.5, unit, unit, true,
         {100, 100, 50, 50, 0, 0}, 0.5, false},
        {"a loop entered past its end wraps", {5, 6, 7}, 1, 4, 1, unit, unit, true,
         {6, 6, 7, 7}, 3, false},
        {"a voice past its end is silent and ended", {5, 6}, 1, 9, 1, unit, unit, false,
         {0, 0, 0, 0}, 9, true},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        MixVoice voice;
        voice.source = {c.data.data(), std::int64_t(c.data.size()) / c.channels, c.channels};
        voice.position = frames_fixed(c.start);
        voice.step = frames_fixed(c.step);
        voice.left = c.left;
        voice.right = c.right;
        voice.loop = c.loop;
        // Every slot starts at 123, so each one must be overwritten, not added to.
        std::vector<float> out(c.expected.size(), 123.0f);
        std::vector<MixVoice> voices{voice};
        mix_voices(voices, out);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i] * unit, 1e-6f) << "at " << i;
        EXPECT_EQ(voices[0].position, frames_fixed(c.end_position));
        EXPECT_EQ(voices[0].ended, c.ended);
    }
}

TEST(Mixer, AddsVoicesAndSkipsEndedOnes)
{
    const std::vector<std::int16_t> a{1000, 1000};
    const std::vector<std::int16_t> b{-300, 500};
    std::vector<MixVoice> voices(3);
    voices[0].source = {a.data(), 2, 1};
    voices[1].source = {b.data(), 2, 1};
    voices[2].source = {a.data(), 2, 1};
    voices[2].ended = true;
    for (MixVoice& voice : voices)
        voice.left = voice.right = unit;
    std::vector<float> out(4);
    mix_voices(voices, out);
    // The left samples are 1000 − 300 = 700 and 1000 + 500 = 1500; the ended third voice adds
    // nothing and its position stays at 0.
    EXPECT_FLOAT_EQ(out[0], 700 * unit);
    EXPECT_FLOAT_EQ(out[2], 1500 * unit);
    EXPECT_EQ(voices[2].position, 0u);
}

// At the loudest settings every voice plays at gain 1 / 32768, and loud voices in phase add
// up past full scale, which the device's 16-bit conversion would clip. The mix never hands on
// a sample beyond full scale, leaves quiet sums as they are, keeps louder sums louder and
// keeps their sign. The cases go from quiet to loud.
TEST(Mixer, NeverGoesBeyondFullScale)
{
    struct Case
    {
        const char* name;
        std::vector<float> gains;  // one voice each, all reading the same sample
        std::int16_t sample;
    };
    const std::vector<float> sixteen(16, unit);
    const Case cases[] = {
        {"a quiet pair passes unchanged", {unit, unit}, 9830},
        {"a pair just under the knee passes unchanged", {unit, unit}, 14745},
        {"one voice at full scale", {unit}, 32767},
        {"one voice at negative full scale", {unit}, -32768},
        {"music at 55% with an effect at 88%", {0.55f * unit, 0.88f * unit}, 32767},
        {"two voices in phase at full scale", {unit, unit}, -32768},
        {"music at 55% with three effects at 88%", {0.55f * unit, 0.88f * unit, 0.88f * unit, 0.88f * unit}, 32767},
        {"sixteen voices in phase at full scale", sixteen, 32767},
    };
    // Holds the first output of the previous, quieter case, so each case must come out at least as
    // loud.
    float louder_than = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> data(2, c.sample);
        std::vector<MixVoice> voices(c.gains.size());
        float sum = 0.0f;
        for (std::size_t i = 0; i < voices.size(); ++i) {
            voices[i].source = {data.data(), 2, 1};
            voices[i].loop = true;
            voices[i].left = voices[i].right = c.gains[i];
            // The unlimited sum: two voices at 14745 give 2 × 14745 / 32768 ≈ 0.89996, just under
            // the 0.9 that passes unchanged.
            sum += float(c.sample) * c.gains[i];
        }
        std::vector<float> out(16);
        mix_voices(voices, out);
        for (float sample : out) {
            EXPECT_LE(std::fabs(sample), 1.0f);
            EXPECT_EQ(std::signbit(sample), std::signbit(sum));
            // Up to 0.9 the sample passes exactly; above that it is squeezed into (0.9, 1].
            if (std::fabs(sum) <= 0.9f)
                EXPECT_FLOAT_EQ(sample, sum);
            else
                EXPECT_GT(std::fabs(sample), 0.9f);
            EXPECT_GE(std::fabs(sample), louder_than);
        }
        louder_than = std::fabs(out[0]);
    }
}

TEST(Mixer, EmptyOrBrokenSourcesEndAtOnce)
{
    const std::vector<std::int16_t> data{1};
    std::vector<MixVoice> voices(2);
    voices[0].source = {data.data(), 0, 1};
    voices[0].loop = true;
    voices[1].source = {nullptr, 5, 1};
    std::vector<float> out(8);
    // A zero-frame source, even a looping one, and a null source of five frames both end without
    // adding anything.
    mix_voices(voices, out);
    EXPECT_TRUE(voices[0].ended);
    EXPECT_TRUE(voices[1].ended);
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));
}

TEST(Mixer, StepFromFrequency)
{
    struct Case
    {
        double frequency;
        int output_rate;
        std::uint64_t step;
    };
    // The step is frequency / output_rate in frames, so 22050 on 44100 gives half a frame. A
    // frequency at or below 0, or an output rate of 0, gives 1, the smallest step, never 0.
    const Case cases[] = {
        {44100, 44100, mix_one_frame},
        {22050, 44100, mix_one_frame / 2},
        {88200, 44100, 2 * mix_one_frame},
        {0, 44100, 1},
        {-5, 44100, 1},
        {44100, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mix_step(c.frequency, c.output_rate), c.step) << c.frequency << " / " << c.output_rate;
}

}
}
