/*
 * Builds the byte images of test sound files and writes them into one temporary directory. WAV
 * images are assembled from the bottom up: Append16 and Append32 write little-endian integers,
 * Chunk and ChunkWithSize wrap a body with a four-byte id and a size, FmtPcm and FmtExtensible
 * build format bodies, and Riff wraps the chunks in the outer RIFF/WAVE header. OggBytes instead
 * drives libvorbisenc and libogg to encode a sine on each channel. WriteFile puts any image under
 * Directory(), whose folder is made on first use and removed when the program ends, and ChannelRms
 * measures one channel of decoded 16-bit audio.
 */
#include "SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace SoundTest
{

// Writes the low byte first (little-endian), as RIFF requires, so 0x1234 becomes 0x34, 0x12.
void Append16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes the low half and then the high half, so 0x12345678 comes out as 78 56 34 12.
void Append32(Bytes& bytes, std::uint32_t value)
{
    Append16(bytes, static_cast<std::uint16_t>(value));
    Append16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Copies exactly four id bytes, so id must point to at least four chars. The size is written as
// given, which lets a test make it disagree with the body.
Bytes ChunkWithSize(const char* id, std::uint32_t size, const Bytes& body)
{
    Bytes bytes(id, id + 4);
    Append32(bytes, size);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes Chunk(const char* id, const Bytes& body, bool pad)
{
    Bytes bytes = ChunkWithSize(id, static_cast<std::uint32_t>(body.size()), body);
    // Keeps the next chunk at an even offset: a 3-byte body gives size 3 and 12 bytes in all, and
    // the size does not count the pad.
    if (pad && body.size() % 2 != 0)
    {
        bytes.push_back(0);
    }
    return bytes;
}

Bytes FmtPcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    // Bytes per frame: 2 channels at 16 bits give 4, and at 44100 Hz the byte rate below is
    // 176400.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    Bytes bytes;
    Append16(bytes, 1);
    Append16(bytes, channels);
    Append32(bytes, rate);
    Append32(bytes, rate * blockAlign);
    Append16(bytes, blockAlign);
    Append16(bytes, bits);
    return bytes;
}

Bytes FmtExtensible(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t mask)
{
    Bytes bytes = FmtPcm(channels, rate, bits);
    // Replaces the PCM format tag 1 with 0xFFFE, the extensible tag, and keeps the other 15 bytes
    // of the PCM body.
    bytes[0] = 0xFE;
    bytes[1] = 0xFF;
    // Says 22 extension bytes follow: valid bits, the channel mask and the 16-byte sub-format
    // identifier. These bring the body to 40 bytes.
    Append16(bytes, 22);
    Append16(bytes, bits);
    Append32(bytes, mask);
    static const std::uint8_t pcmGuid[16] = {1,    0, 0, 0,    0, 0,    0x10, 0,
                                             0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    bytes.insert(bytes.end(), pcmGuid, pcmGuid + 16);
    return bytes;
}

Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks)
    {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    Bytes bytes = {'R', 'I', 'F', 'F'};
    // The RIFF size counts "WAVE" and all the chunks, but not the eight bytes of "RIFF" and the
    // size field itself.
    Append32(bytes, static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes RampFrames16(std::uint32_t frames, std::uint16_t channels)
{
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(frames) * channels * 2);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        for (std::uint16_t c = 0; c < channels; ++c)
        {
            // The cast keeps the frame index modulo 65536, so frame 70000 stores 4464.
            Append16(bytes, static_cast<std::uint16_t>(frame));
        }
    }
    return bytes;
}

namespace
{

// Made on first use, removed with everything in it when the program ends.
struct TemporaryDirectory
{
    TemporaryDirectory()
    {
        // mkdtemp rewrites the Xs in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/audio_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
        {
            throw std::runtime_error("cannot make a temporary directory");
        }
        path = made;
    }
    ~TemporaryDirectory()
    {
        // Errors are swallowed so that removal at program exit can never throw from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

const std::string& Directory()
{
    // As a function-local static, the directory is made on the first call, shared by every later
    // call, and destroyed after main returns.
    static const TemporaryDirectory directory;
    return directory.path;
}

std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = Directory() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        throw std::runtime_error("cannot write " + path);
    }
    // An empty image still yields an empty file, because fopen with "wb" creates or truncates the
    // file.
    if (!bytes.empty())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
    return path;
}

std::string MakeWav(const std::string& name, std::uint16_t channels, std::uint32_t rate, std::uint32_t frames)
{
    return WriteFile(name, Riff({Chunk("fmt ", FmtPcm(channels, rate, 16)),
                                 Chunk("data", RampFrames16(frames, channels))}));
}

std::string MakeOgg(const std::string& name, int channels, long rate, long frames)
{
    // Uses the fixed serial 1234. Chained files call OggBytes directly with distinct serials.
    return WriteFile(name, OggBytes(channels, rate, frames, 1234));
}

Bytes OggBytes(int channels, long rate, long frames, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Asks for quality 0.3 on the VBR scale. A channel count or rate the encoder rejects throws
    // here, before any other encoder state is set up.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0)
    {
        throw std::runtime_error("vorbisenc refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    Bytes bytes;
    auto appendPage = [&bytes](const ogg_page& page)
    {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets onto pages of their own, so the audio packets start
    // on a new page, as Vorbis streams require.
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        appendPage(page);
    }

    const long step = 1024;
    long done = 0;
    bool ended = false;
    while (!ended)
    {
        // Feeds at most 1024 frames per pass: 2500 frames go in as 1024, 1024 and 452, after which
        // count drops to zero or below.
        const long count = std::min(step, frames - done);
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
            {
                // The phase comes from the absolute frame index done + i, so the sine stays
                // continuous across passes.
                const double phase =
                    2.0 * M_PI * 110.0 * static_cast<double>(done + i) / static_cast<double>(rate);
                for (int c = 0; c < channels; ++c)
                {
                    buffer[c][i] = static_cast<float>(0.08 * (c + 1) * std::sin(phase));
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        else
        {
            // Writing zero frames marks the end of input, which lets the encoder emit its last
            // blocks and the page flagged end-of-stream.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    appendPage(page);
                    // The outer loop stops only after the end-of-stream page has been appended, so
                    // the last audio page is kept.
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
    }

    // Teardown runs in the reverse order of setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

double ChannelRms(const std::uint8_t* samples, std::uint32_t bytes, int channels, int channel)
{
    // A trailing partial frame is ignored: 10 bytes of stereo give 2 frames.
    const std::uint32_t frames = bytes / (2u * static_cast<std::uint32_t>(channels));
    double sum = 0.0;
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        std::int16_t value;
        // memcpy reads each sample without assuming the buffer is 2-byte aligned, and the value is
        // taken in host byte order.
        std::memcpy(&value, samples + (static_cast<std::size_t>(frame) * channels + channel) * 2, 2);
        sum += static_cast<double>(value) * value;
    }
    // An empty buffer yields 0 instead of dividing by zero.
    return frames > 0 ? std::sqrt(sum / frames) : 0.0;
}

} // namespace SoundTest
