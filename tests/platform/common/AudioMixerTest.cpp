/*
 * Drives the audio mixer by hand: a test starts effects or music, asks for a number of frames and
 * compares the 16-bit samples, left and right interleaved, with sums worked out beforehand. No
 * sound device takes part, so time passes only when mix() is called, and each call moves every
 * playing voice on by the frames asked for. The order of play, pause and mix calls is therefore
 * what each test is about. Music comes from a stream whose samples count upward, so a sample's
 * value tells which frame was read.
 */
#include "platform/common/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::AudioMixer;

// Frames 1, 2, 3, ... on both channels, `length` of them; counts rewinds.
class CountingStream : public platform::PcmStream {
public:
    explicit CountingStream(size_t length, bool canRewind = true) : _length(length), _canRewind(canRewind) {}
    size_t read(int16_t* out, size_t frames) override {
        // _position never passes _length, so the unsigned subtraction cannot wrap. At the end it
        // gives 0 frames.
        size_t n = std::min(frames, _length - _position);
        for (size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = int16_t(++_position);
        return n;
    }
    bool rewind() override {
        ++rewinds;
        _position = 0;
        // A stream that refuses still counts the call and goes back to the start, so a mixer that
        // ignored the answer would be heard playing on.
        return _canRewind;
    }
    int rewinds = 0;

private:
    size_t _length, _position = 0;
    bool _canRewind;
};

// The last number is the channel count, so two samples here make one frame, while in mono() each
// sample is a frame.
AudioMixer::Samples stereo(std::vector<int16_t> samples) {
    return std::make_shared<const AudioMixer::Sound>(AudioMixer::Sound{std::move(samples), 2});
}

AudioMixer::Samples mono(std::vector<int16_t> samples) {
    return std::make_shared<const AudioMixer::Sound>(AudioMixer::Sound{std::move(samples), 1});
}

std::vector<int16_t> mix(AudioMixer& mixer, size_t frames) {
    // Filled with -1 and not 0, so frames the mixer leaves unwritten are not mistaken for silence.
    std::vector<int16_t> out(frames * 2, -1);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, EffectsAddUpSaturateAndEndOrLoop) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.play(1, stereo({100, -100, 200, -200}), false));
    ASSERT_TRUE(mixer.play(2, stereo({30000, -30000}), true));
    ASSERT_TRUE(mixer.play(4, mono({1, 2}), false));
    // Frame 1 left is 100 + 30000 + 1 = 30101 and right is -100 - 30000 + 1 = -30099. By frame 3
    // both one-shots have ended and only the one-frame loop remains.
    EXPECT_EQ(mix(mixer, 3), (std::vector<int16_t>{30101, -30099, 30202, -30198, 30000, -30000}))
        << "mono plays on both channels";
    EXPECT_EQ(mixer.voices(), 1u) << "the one-shots ended, the loop goes on";
    ASSERT_TRUE(mixer.play(3, stereo({10000, -10000}), false));
    // 30000 + 10000 = 40000 is held at 32767, and the right side at -32768; wrapping around would
    // flip the sign.
    EXPECT_EQ(mix(mixer, 2), (std::vector<int16_t>{32767, -32768, 30000, -30000}));
    mixer.stop(2);
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{0, 0})) << "silence, not what the buffer held";
}

TEST(AudioMixer, PausingHoldsTheEffectsThatPlayAndStopsByHandle) {
    AudioMixer mixer;
    mixer.play(7, stereo({1, 1, 2, 2, 3, 3}), false);
    // Uses up the first frame, so effect 7 is paused with 2 and 3 still to come.
    mix(mixer, 1);
    mixer.pauseAll();
    mixer.play(8, stereo({10, 10}), false);
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{10, 10})) << "an effect started after pausing plays";
    mixer.resumeAll();
    EXPECT_EQ(mix(mixer, 2), (std::vector<int16_t>{2, 2, 3, 3})) << "the paused one goes on where it stood";
    mixer.play(9, stereo({5, 5}), true);
    mixer.play(10, stereo({6, 6}), true);
    mixer.stop(9);
    // Effects 7 and 8 have run out and 9 is stopped, so the 6 of handle 10 must be heard alone.
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{6, 6}));
    mixer.stopAll();
    EXPECT_EQ(mixer.voices(), 0u);
}

TEST(AudioMixer, VoicesAreCappedAndEmptyEffectsRefused) {
    AudioMixer mixer;
    // The effects loop so that none ends by itself and the mixer stays full.
    for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i)
        ASSERT_TRUE(mixer.play(unsigned(i + 1), stereo({0, 0}), true));
    EXPECT_FALSE(mixer.play(999, stereo({0, 0}), true));
    // A stopped voice frees its place at once, with no mix() needed in between.
    mixer.stop(1);
    EXPECT_TRUE(mixer.play(1000, stereo({0, 0}), true));
    EXPECT_FALSE(mixer.play(1001, stereo({}), false));
    EXPECT_FALSE(mixer.play(1003, stereo({1}), false)) << "half a frame is no sound";
    EXPECT_FALSE(mixer.play(1002, nullptr, false));
}

TEST(AudioMixer, MusicLoopsSeamlesslyOrEnds) {
    struct Case {
        bool loop;
        std::vector<int16_t> left; // left channel of 5 frames
        bool playingAfter;
    };
    // Five frames are asked of a three-frame stream. Looping rewinds within the same call and goes
    // on with 1, 2; otherwise the last two frames are silence and the music has already stopped
    // when the call returns.
    for (const Case& c : {Case{true, {1, 2, 3, 1, 2}, true}, Case{false, {1, 2, 3, 0, 0}, false}}) {
        AudioMixer mixer;
        CountingStream music(3);
        mixer.setMusic(&music, c.loop);
        std::vector<int16_t> out = mix(mixer, 5);
        std::vector<int16_t> left;
        for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        EXPECT_EQ(left, c.left) << "loop " << c.loop;
        EXPECT_EQ(mixer.isMusicPlaying(), c.playingAfter) << "loop " << c.loop;
    }
}

TEST(AudioMixer, BrokenMusicStopsInsteadOfSpinning) {
    // The first stream gives nothing even after a rewind and the second refuses to rewind. Either
    // would keep a mixer that retries without limit inside mix() forever.
    for (CountingStream music : {CountingStream(0), CountingStream(2, false)}) {
        AudioMixer mixer;
        mixer.setMusic(&music, true);
        mix(mixer, 8);
        EXPECT_FALSE(mixer.isMusicPlaying());
        EXPECT_LE(music.rewinds, 1);
    }
}

TEST(AudioMixer, PausedMusicWaitsWhereItStood) {
    AudioMixer mixer;
    CountingStream music(100);
    mixer.setMusic(&music, true);
    mix(mixer, 2);
    mixer.pauseMusic();
    EXPECT_FALSE(mixer.isMusicPlaying());
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{0, 0}));
    mixer.resumeMusic();
    // Two frames were read before the pause, so 3 comes next: the silent frame in between took
    // nothing from the stream.
    EXPECT_EQ(mix(mixer, 1), (std::vector<int16_t>{3, 3}));
    mixer.setMusic(nullptr, false);
    EXPECT_FALSE(mixer.isMusicPlaying());
}

} // namespace
