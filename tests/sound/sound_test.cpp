// Sound output on the ALSA null device: asynchronous play, synchronous stop, listen-in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/listen_in_output.h"
#include "platform/sound/sound_player.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

using testing_support::TemporaryDirectory;

// Appends the value in little-endian order as a WAV header needs it; for example, 36 becomes the
// bytes 0x24, 0, 0, 0.
void put32(std::string& bytes, std::uint32_t value) {
    for (int n = 0; n < 4; ++n) {
        bytes.push_back(static_cast<char>(value >> (8 * n)));
    }
}

// Low byte first, then high byte.
void put16(std::string& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value));
    bytes.push_back(static_cast<char>(value >> 8));
}

// An 8-bit mono 8000 Hz WAV file of `seconds` of silence.
void writeSilence(const std::string& path, double seconds) {
    // One byte per sample at 8000 Hz, so 0.05 seconds gives 400 bytes of data.
    const auto samples = static_cast<std::uint32_t>(seconds * 8000);
    std::string bytes = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk,
    // 8 for the data chunk header, then the samples.
    put32(bytes, 36 + samples);
    bytes += "WAVEfmt ";
    // A 16-byte fmt chunk: PCM format 1, one channel, 8000 Hz, 8000 bytes per second, block align
    // 1, 8 bits per sample.
    put32(bytes, 16);
    put16(bytes, 1);
    put16(bytes, 1);
    put32(bytes, 8000);
    put32(bytes, 8000);
    put16(bytes, 1);
    put16(bytes, 8);
    bytes += "data";
    put32(bytes, samples);
    // In unsigned 8-bit PCM, 0x80 is the midpoint, so every sample is silence.
    bytes.append(samples, static_cast<char>(0x80));
    std::ofstream(path, std::ios::binary) << bytes;
}

// Points sound output at the named device for one scope. On exit it sets the device back to
// "null", not to whatever was set before.
class ScopedDevice {
public:
    explicit ScopedDevice(const char* name) { setenv("TELVANTA_AUDIO_DEVICE", name, 1); }
    ~ScopedDevice() { setenv("TELVANTA_AUDIO_DEVICE", "null", 1); }
};

class SoundPlayer : public testing::Test {
protected:
    void SetUp() override { setenv("TELVANTA_AUDIO_DEVICE", "null", 1); }
    // Stops any sound a test left playing so it cannot carry into the next test.
    void TearDown() override { platform::stopSound(); }
    TemporaryDirectory directory;
};

// Thirty seconds of sound is still playing when stopSound is called, so a return within two
// seconds shows stopSound ends playback rather than waiting for the end of the file.
TEST_F(SoundPlayer, PlaysAWavFileAndStopsItSynchronously) {
    writeSilence(directory.file("long.wav"), 30);
    ASSERT_EQ(platform::playSoundAsync(directory.file("long.wav"), platform::MissingSound::Silence),
              platform::PlayResult::Started);
    const auto before = std::chrono::steady_clock::now();
    platform::stopSound();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s)
        << "stopping does not wait for the end";
    EXPECT_FALSE(platform::isSoundPlaying());
}

TEST_F(SoundPlayer, ShortSoundEndsByItself) {
    writeSilence(directory.file("short.wav"), 0.05);
    ASSERT_EQ(
        platform::playSoundAsync(directory.file("short.wav"), platform::MissingSound::Silence),
        platform::PlayResult::Started);
    // Polls every 10 ms for up to five seconds for 50 ms of sound to finish on its own.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (platform::isSoundPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(platform::isSoundPlaying());
}

// Starting b.wav while a.wav plays must also report Started, and a single stop must leave nothing
// playing.
TEST_F(SoundPlayer, NewSoundReplacesThePlayingOne) {
    writeSilence(directory.file("a.wav"), 30);
    writeSilence(directory.file("b.wav"), 30);
    ASSERT_EQ(platform::playSoundAsync(directory.file("a.wav"), platform::MissingSound::Silence),
              platform::PlayResult::Started);
    ASSERT_EQ(platform::playSoundAsync(directory.file("b.wav"), platform::MissingSound::Silence),
              platform::PlayResult::Started);
    platform::stopSound();
    EXPECT_FALSE(platform::isSoundPlaying());
}

// The file on disk is Ruf.WAV, but it is asked for as ruf.wav.
TEST_F(SoundPlayer, FileIsFoundWithoutRegardToCase) {
    writeSilence(directory.file("Ruf.WAV"), 0.1);
    EXPECT_EQ(platform::playSoundAsync(directory.file("ruf.wav"), platform::MissingSound::Silence),
              platform::PlayResult::Started);
}

TEST_F(SoundPlayer, MissingFileIsReportedOrReplacedByTheDefaultSound) {
    EXPECT_EQ(platform::playSoundAsync(directory.file("none.wav"), platform::MissingSound::Silence),
              platform::PlayResult::FileMissing);
    EXPECT_FALSE(platform::isSoundPlaying());
    // With DefaultSound, the same missing file still starts playback instead of reporting
    // FileMissing.
    EXPECT_EQ(
        platform::playSoundAsync(directory.file("none.wav"), platform::MissingSound::DefaultSound),
        platform::PlayResult::Started);
}

TEST_F(SoundPlayer, FileThatIsNoWavFileIsNotPlayable) {
    std::ofstream(directory.file("text.wav")) << "kein Klang, nur Text";
    EXPECT_EQ(platform::playSoundAsync(directory.file("text.wav"), platform::MissingSound::Silence),
              platform::PlayResult::NotPlayable);
    EXPECT_FALSE(platform::lastSoundError().empty());
}

TEST_F(SoundPlayer, MissingDeviceIsReportedNotFatal) {
    writeSilence(directory.file("a.wav"), 0.1);
    const ScopedDevice device("telvanta_no_such_device");
    EXPECT_EQ(platform::playSoundAsync(directory.file("a.wav"), platform::MissingSound::Silence),
              platform::PlayResult::DeviceUnavailable);
    // The error text must name the device that could not be opened.
    EXPECT_NE(platform::lastSoundError().find("telvanta_no_such_device"), std::string::npos);
    EXPECT_FALSE(platform::isSoundPlaying());
    // Stopping after a start that failed must not fail.
    platform::stopSound();
}

TEST_F(SoundPlayer, StopWithoutSoundDoesNothing) {
    platform::stopSound();
    platform::stopSound();
    EXPECT_FALSE(platform::isSoundPlaying());
}

class ListenIn : public testing::Test {
protected:
    void SetUp() override { setenv("TELVANTA_AUDIO_DEVICE", "null", 1); }

    // Runs from the output's done callback, which may be on another thread, so the list is only
    // touched under the mutex.
    void bufferDone(int index) {
        const std::lock_guard lock(mutex_);
        done_.push_back(index);
    }
    // Returns a copy taken under the lock, so callers never read the list while the callback
    // writes it.
    std::vector<int> done() {
        const std::lock_guard lock(mutex_);
        return done_;
    }
    // Polls every 5 ms for up to five seconds; true once at least count buffers were reported
    // done.
    bool waitForDone(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (done().size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        return done().size() >= count;
    }

    std::mutex mutex_;
    std::vector<int> done_;
};

// Two full buffers must be reported done in the order they were queued and then be free. A shorter
// 320-byte block must be accepted again on buffer 0.
TEST_F(ListenIn, QueuesBothBuffersAndReportsThemDone) {
    std::string error;
    auto output = platform::ListenInOutput::open([this](int index) { bufferDone(index); }, error);
    ASSERT_NE(output, nullptr) << error;
    const std::vector<std::uint8_t> block(platform::ListenInOutput::kBufferBytes, 128);
    ASSERT_TRUE(output->queue(0, block));
    ASSERT_TRUE(output->queue(1, block));
    ASSERT_TRUE(waitForDone(2));
    EXPECT_EQ(done(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(output->isBusy(0));
    EXPECT_FALSE(output->isBusy(1));
    ASSERT_TRUE(output->queue(0, std::vector<std::uint8_t>(320, 128)));
    EXPECT_TRUE(waitForDone(3));
}

// Only indexes 0 and 1 are accepted, and a block longer than kBufferBytes is refused. An
// out-of-range index such as 5 is reported busy, so it is never picked as free.
TEST_F(ListenIn, RefusesBadIndexesAndOversizedBlocks) {
    std::string error;
    auto output = platform::ListenInOutput::open({}, error);
    ASSERT_NE(output, nullptr) << error;
    const std::vector<std::uint8_t> tooLong(platform::ListenInOutput::kBufferBytes + 2, 128);
    EXPECT_FALSE(output->queue(0, tooLong));
    EXPECT_FALSE(output->queue(2, std::vector<std::uint8_t>(4, 128)));
    EXPECT_FALSE(output->queue(-1, std::vector<std::uint8_t>(4, 128)));
    EXPECT_TRUE(output->isBusy(5)) << "no such buffer is ever free";
}

// Over twenty rounds, reset must free both buffers at once, whatever state their queued blocks
// were in.
TEST_F(ListenIn, ResetFreesEveryBuffer) {
    std::string error;
    auto output = platform::ListenInOutput::open([this](int index) { bufferDone(index); }, error);
    ASSERT_NE(output, nullptr) << error;
    const std::vector<std::uint8_t> block(platform::ListenInOutput::kBufferBytes, 128);
    for (int round = 0; round < 20; ++round) {
        (void)output->queue(0, block);
        (void)output->queue(1, block);
        output->reset();
        EXPECT_FALSE(output->isBusy(0));
        EXPECT_FALSE(output->isBusy(1));
    }
}

TEST_F(ListenIn, MissingDeviceIsReported) {
    const ScopedDevice device("telvanta_no_such_device");
    std::string error;
    EXPECT_EQ(platform::ListenInOutput::open({}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

// Destroying the output while both buffers are still queued must return; the test passes simply by
// reaching its end.
TEST_F(ListenIn, ClosingWithQueuedBuffersDoesNotHang) {
    std::string error;
    auto output = platform::ListenInOutput::open({}, error);
    ASSERT_NE(output, nullptr) << error;
    const std::vector<std::uint8_t> block(platform::ListenInOutput::kBufferBytes, 128);
    (void)output->queue(0, block);
    (void)output->queue(1, block);
    output.reset();
    SUCCEED();
}

}  // namespace
