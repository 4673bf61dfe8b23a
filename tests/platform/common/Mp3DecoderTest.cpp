/*
 * Decodes two shipped sounds through the decoder's two entry points and compares the results:
 * decodeAll returns every sample with the file's own channel count, while a stream from open hands
 * out stereo frames piece by piece. The whole decoding is the reference for the streamed one. The
 * sounds are read below MV_ASSET_DIR, and broken input is written to the test's temporary folder.
 */
#include "platform/common/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::Mp3Decoder;

const std::string kSounds = std::string(MV_ASSET_DIR) + "/Sounds/";

TEST(Mp3Decoder, AMonoEffectStaysMonoWholeAndStreamsAsStereo) {
    std::string error;
    int channels = 0;
    auto samples = Mp3Decoder::decodeAll(kSounds + "button_play.mp3", channels, error);
    ASSERT_TRUE(samples) << error;
    EXPECT_EQ(channels, 1);
    // size() counts samples, which is the number of frames only because this file has one channel.
    const size_t frames = samples->size();
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames, size_t(Mp3Decoder::kRate / 2)) << "effects are at most half a second";
    int peak = 0;
    // Widened to int, a sample of -32768 has the magnitude 32768, which int16_t cannot hold.
    for (int16_t s : *samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 16000) << "effects peak near full scale";

    auto stream = Mp3Decoder::open(kSounds + "button_play.mp3", error);
    ASSERT_TRUE(stream) << error;
    // Room for ten frames more than the file has, at two values a frame: asking for too many and
    // getting exactly the file's count shows where the stream ends.
    std::vector<int16_t> stereo(2 * (frames + 10));
    ASSERT_EQ(stream->read(stereo.data(), frames + 10), frames);
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(stereo[2 * i], (*samples)[i]) << "frame " << i;
        ASSERT_EQ(stereo[2 * i + 1], (*samples)[i]) << "frame " << i;
    }
}

TEST(Mp3Decoder, StreamedInPiecesGivesTheWholeDecodingAndStartsAgainAfterRewind) {
    std::string error;
    int channels = 0;
    auto whole = Mp3Decoder::decodeAll(kSounds + "menu.mp3", channels, error);
    ASSERT_TRUE(whole) << error;
    ASSERT_EQ(channels, 2);
    auto stream = Mp3Decoder::open(kSounds + "menu.mp3", error);
    ASSERT_TRUE(stream) << error;
    // read counts frames, not values: 1537 stereo frames fill 3074 values, and a short last piece
    // adds only its first 2 * got.
    std::vector<int16_t> streamed, piece(2 * 1537);
    for (size_t got; (got = stream->read(piece.data(), 1537)) > 0;)
        streamed.insert(streamed.end(), piece.begin(), piece.begin() + std::ptrdiff_t(2 * got));
    EXPECT_TRUE(streamed == *whole) << streamed.size() << " samples streamed, " << whole->size() << " whole";
    EXPECT_EQ(stream->read(piece.data(), 1537), 0u) << "the end stays the end";
    ASSERT_TRUE(stream->rewind());
    ASSERT_EQ(stream->read(piece.data(), 1537), 1537u);
    // The whole piece can be compared because the read above had to return all 1537 frames.
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole->begin()));
}

TEST(Mp3Decoder, UnreadableOrForeignFilesGiveAReason) {
    const std::string dir = testing::TempDir();
    std::ofstream(dir + "empty.mp3").close();
    std::ofstream(dir + "text.mp3") << std::string(5000, 'x');
    // The first frame header alone, cut short.
    std::ifstream real(kSounds + "menu.mp3", std::ios::binary);
    std::string head(200, '\0');
    real.read(head.data(), std::streamsize(head.size()));
    std::ofstream(dir + "cut.mp3", std::ios::binary) << head;
    for (const std::string& path :
         {kSounds + "missing.mp3", dir + "empty.mp3", dir + "text.mp3", dir + "cut.mp3"}) {
        std::string error;
        int channels = 0;
        EXPECT_FALSE(Mp3Decoder::decodeAll(path, channels, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    std::string error;
    EXPECT_EQ(Mp3Decoder::open(kSounds + "missing.mp3", error), nullptr);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

} // namespace
