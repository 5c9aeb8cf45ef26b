// The WAV reader, the Ogg Vorbis opening and the format choice, without a
// device: opening a record reads the file and picks the OpenAL format.

#include "SoundFiles.h"
#include "audio/Sound_Data.h"
#include "audio/Sound_Engine.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sound_data_test
{

using SoundTest::Bytes;
using SoundTest::Chunk;
using SoundTest::FmtExtensible;
using SoundTest::FmtPcm;
using SoundTest::Riff;
using Data = SoundEngine::SoundData;

// Each test starts with the Vorbis table loaded, because Ogg files answer NoVorbis without it (see
// OggNeedsTheVorbisTable).
class SoundDataTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SoundEngine::LoadVorbisFunctions()); }

    static std::int32_t OpenBytes(const std::string& name, const Bytes& bytes)
    {
        Data data;
        return data.Open(SoundTest::WriteFile(name, bytes));
    }
};

// The argument is a byte count, not a frame count; the filler bytes are 0x11.
Bytes Frames(std::uint32_t bytes)
{
    return Bytes(bytes, 0x11);
}

TEST_F(SoundDataTest, WavFormatsChooseTheirOpenALFormat)
{
    struct Case
    {
        const char* name;
        Bytes format;
        ALenum expected;
    };
    // The extensible masks are speaker bit sums: 4 is front centre, 3 front left and right, 48
    // back left and right (rear), 51 = 3 + 48 (quad), 63 the six 5.1 speakers, 319 = 63 + 256
    // (back centre) and 1599 = 63 + 512 + 1024 (the two side speakers).
    const Case cases[] = {
        {"mono8", FmtPcm(1, 8000, 8), AL_FORMAT_MONO8},
        {"mono16", FmtPcm(1, 8000, 16), AL_FORMAT_MONO16},
        {"stereo8", FmtPcm(2, 8000, 8), AL_FORMAT_STEREO8},
        {"stereo16", FmtPcm(2, 8000, 16), AL_FORMAT_STEREO16},
        {"quad16", FmtPcm(4, 8000, 16), AL_FORMAT_QUAD16},
        {"ext_mono8", FmtExtensible(1, 8000, 8, 4), AL_FORMAT_MONO8},
        {"ext_stereo16", FmtExtensible(2, 8000, 16, 3), AL_FORMAT_STEREO16},
        {"ext_rear16", FmtExtensible(2, 8000, 16, 48), AL_FORMAT_REAR16},
        {"ext_quad16", FmtExtensible(4, 8000, 16, 51), AL_FORMAT_QUAD16},
        {"ext_51", FmtExtensible(6, 8000, 16, 63), AL_FORMAT_51CHN16},
        {"ext_61", FmtExtensible(7, 8000, 16, 319), AL_FORMAT_61CHN16},
        {"ext_71", FmtExtensible(8, 8000, 16, 1599), AL_FORMAT_71CHN16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = SoundTest::WriteFile(
            std::string(c.name) + ".wav", Riff({Chunk("fmt ", c.format), Chunk("data", Frames(3360))}));
        Data data;
        ASSERT_EQ(data.Open(path), Data::Ok);
        EXPECT_EQ(data.GetOpenALFormat(), static_cast<std::uint32_t>(c.expected));
        EXPECT_EQ(data.GetKind(), Data::Wav);
        // 3360 is a multiple of every block size used here (1, 2, 4, 8, 12, 14 and 16 bytes), so
        // no case drops a partial frame and each keeps all 3360 bytes.
        EXPECT_EQ(data.GetDataSize(), 3360u); // whole frames of every layout
        EXPECT_EQ(data.GetFileName(), path);
        EXPECT_TRUE(data.IsOpen());
    }
}

TEST_F(SoundDataTest, WavReaderFindsChunksAcrossCasePaddingAndExtras)
{
    // "LIST" has an odd size and its pad byte; ids and extension in odd case;
    // a format chunk of 18 bytes (with the extra-size word) is plain PCM.
    Bytes format18 = FmtPcm(2, 22050, 16);
    // The zero extra-size word brings the chunk to 18 bytes, and with tag 1 it must still read as
    // plain PCM.
    SoundTest::Append16(format18, 0);
    const Bytes list = {'I', 'N', 'F', 'O', 'x'};
    const std::string path = SoundTest::WriteFile(
        "Mixed.WaV", Riff({Chunk("FMT ", format18), Chunk("LIST", list), Chunk("DaTa", Frames(4410 * 4))}));
    Data data;
    ASSERT_EQ(data.Open(path), Data::Ok);
    const Data::Format& f = data.GetFormat();
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sampleRate, 22050u);
    // 22050 frames a second times a 4-byte block (2 channels of 16 bits) is 88200; 17640 bytes of
    // data over 88200 is 0.2 seconds.
    EXPECT_EQ(f.byteRate, 88200u);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.dataSize, 17640u);
    // RIFF header 12, fmt header 8, fmt body 18, LIST header 8, its 5 bytes plus the pad byte 6,
    // data header 8: the samples begin at byte 60.
    EXPECT_EQ(f.dataStart, 12u + 8u + 18u + 8u + 6u + 8u);
    EXPECT_DOUBLE_EQ(data.GetDuration(), 0.2);

    // The data may come before the format; the duration still uses its rate.
    const std::string late = SoundTest::WriteFile(
        "late_fmt.wav", Riff({Chunk("data", Frames(1600)), Chunk("fmt ", FmtPcm(1, 8000, 16))}));
    ASSERT_EQ(data.Open(late), Data::Ok);
    // Mono 16-bit at 8000 Hz is 16000 bytes a second, so the 1600 bytes last 0.1 seconds; the data
    // sits right after the 12-byte RIFF header and its own 8-byte header, at 20.
    EXPECT_DOUBLE_EQ(data.GetDuration(), 0.1);
    EXPECT_EQ(data.GetFormat().dataStart, 20u);

    // An extensible format keeps its extra fields.
    const std::string ext = SoundTest::WriteFile(
        "ext.wav", Riff({Chunk("fmt ", FmtExtensible(6, 48000, 16, 63)), Chunk("data", Frames(1200))}));
    ASSERT_EQ(data.Open(ext), Data::Ok);
    EXPECT_EQ(data.GetFormat().type, Data::Extensible);
    EXPECT_EQ(data.GetFormat().tag, 0xFFFE);
    EXPECT_EQ(data.GetFormat().channelMask, 63u);
    EXPECT_EQ(data.GetFormat().validBitsPerSample, 16);
    // The first byte of the PCM sub-format identifier of an extensible WAV format is 1.
    EXPECT_EQ(data.GetFormat().subFormat[0], 1);
    EXPECT_EQ(data.GetFileName(), ext);
}

TEST_F(SoundDataTest, EnginePathsWithBackslashesOpen)
{
    const std::string path = SoundTest::MakeWav("slashes.wav", 1, 8000, 100);
    std::string enginePath = path;
    for (char& c : enginePath)
    {
        // Every forward slash becomes a backslash; the record must open the same file and keep the
        // name as it was given.
        c = c == '/' ? '\\' : c;
    }
    Data data;
    EXPECT_EQ(data.Open(enginePath), Data::Ok);
    EXPECT_EQ(data.GetFileName(), enginePath);
}

TEST_F(SoundDataTest, MalformedWavFilesAnswerBadFile)
{
    const Bytes fmt = FmtPcm(1, 8000, 16);
    const Bytes data = Chunk("data", Frames(200));
    const Bytes extensible = FmtExtensible(2, 8000, 16, 3);
    Bytes zeroAlign = fmt;
    // In a PCM format chunk bytes 0-1 are the tag, 8-11 the byte rate and 12-13 the block align;
    // these copies zero one field or change the tag (3 is floating point).
    zeroAlign[12] = zeroAlign[13] = 0;
    Bytes zeroRate = fmt;
    zeroRate[8] = zeroRate[9] = zeroRate[10] = zeroRate[11] = 0;
    Bytes floatTag = fmt;
    floatTag[0] = 3;
    Bytes header = Riff({Chunk("fmt ", fmt), data});
    // Ten bytes is shorter than the 12-byte RIFF header.
    header.resize(10);
    Bytes notWave = Riff({Chunk("fmt ", fmt), data});
    // Byte 8 starts the form type after "RIFF" and the size, so the file no longer says WAVE.
    notWave[8] = 'A';
    // An odd "LIST" written without its pad byte: the next header is read one
    // byte early and makes no sense.
    const Bytes unpadded = Riff({Chunk("fmt ", fmt), Chunk("LIST", Bytes(3, 'x'), false), data});

    Bytes adpcm = fmt;
    adpcm[0] = 0x11;

    // Each refusal says why, in words for the person who gave the file.
    struct Case
    {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const char* const damaged = "its WAV structure is damaged";
    const char* const noRate = "its WAV format chunk is damaged";
    // The cases cover a tag of 0, chunks shorter than their format needs (PCM cut to 14 bytes,
    // extensible to 24), zero rate fields, a chunk size that jumps past the end, missing chunks,
    // and formats or channel layouts that are not played.
    const Case cases[] = {
        {"header_short", header, "it is no WAV file"},
        {"not_wave", notWave, "it is no WAV file"},
        {"fmt_50_bytes_of_zeros", Riff({Chunk("fmt ", Bytes(50, 0)), data}),
         "its WAV format chunk is damaged (it names no format)"},
        {"fmt_short_pcm", Riff({Chunk("fmt ", Bytes(fmt.begin(), fmt.begin() + 14)), data}), damaged},
        {"fmt_short_extensible",
         Riff({Chunk("fmt ", Bytes(extensible.begin(), extensible.begin() + 24)), data}), damaged},
        {"fmt_one_byte", Riff({Chunk("fmt ", Bytes(1, 1)), data}), damaged},
        {"zero_block_align", Riff({Chunk("fmt ", zeroAlign), data}), noRate},
        {"zero_byte_rate", Riff({Chunk("fmt ", zeroRate), data}), noRate},
        {"chunk_past_end_before_data",
         Riff({Chunk("fmt ", fmt), SoundTest::ChunkWithSize("junk", 0xFFFFFFF0u, {}), data}),
         "it is cut off before its sound data"},
        {"odd_chunk_without_pad", unpadded, "it is cut off before its sound data"},
        {"no_data", Riff({Chunk("fmt ", fmt)}), "it has no WAV data chunk"},
        {"no_fmt", Riff({data}), "it has no WAV format chunk"},
        {"float_tag", Riff({Chunk("fmt ", floatTag), data}), "its samples are floating-point numbers"},
        {"adpcm_tag", Riff({Chunk("fmt ", adpcm), data}),
         "its samples are compressed as IMA ADPCM; only uncompressed PCM is played"},
        {"bits_24", Riff({Chunk("fmt ", FmtPcm(1, 8000, 24)), data}),
         "its samples are 24-bit; 8- and 16-bit samples are played"},
        {"three_channels", Riff({Chunk("fmt ", FmtPcm(3, 8000, 16)), data}),
         "it has 3 channels of 16-bit samples in a layout that is not played"},
        {"extensible_bad_mask", Riff({Chunk("fmt ", FmtExtensible(2, 8000, 16, 7)), data}),
         "it has 2 channels of 16-bit samples in a layout that is not played"},
        {"extensible_8bit_quad", Riff({Chunk("fmt ", FmtExtensible(4, 8000, 8, 51)), data}),
         "it has 4 channels of 8-bit samples in a layout that is not played"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Data record;
        // A refused file leaves the record closed with no file name, and the problem text carries
        // the reason.
        EXPECT_EQ(record.Open(SoundTest::WriteFile(std::string(c.name) + ".wav", c.file)), Data::BadFile);
        EXPECT_FALSE(record.IsOpen());
        EXPECT_EQ(record.GetFileName(), "");
        EXPECT_NE(record.GetProblem().find(c.reason), std::string::npos) << record.GetProblem();
    }
}

// What common tools write that is not played: compressed WAV formats (each
// with the format chunk its tool writes: MS-ADPCM's carries a 32-byte
// coefficient table, 50 bytes in all), other sound in an Ogg file, a file
// named as the other kind, and a folder. Each refusal names the reason as the
// person who made the file knows it.
TEST_F(SoundDataTest, RefusalsSayWhatTheFileIsInWordsItsMakerKnows)
{
    // A format chunk of `tag` with `extra` codec bytes after the common
    // fields (and their size word when there are any).
    const auto compressed = [](std::uint16_t tag, std::uint16_t extra)
    {
        // Tag, 1 channel, 8000 Hz, byte rate 4096, block align 256 and 4 bits a sample: 16 common
        // bytes. With extra codec bytes, a size word and that many 0x07 bytes follow, so
        // MS-ADPCM's 32 gives the 50 bytes the description above names.
        Bytes fmt;
        SoundTest::Append16(fmt, tag);
        SoundTest::Append16(fmt, 1);
        SoundTest::Append32(fmt, 8000);
        SoundTest::Append32(fmt, 4096);
        SoundTest::Append16(fmt, 256);
        SoundTest::Append16(fmt, 4);
        if (extra > 0)
        {
            SoundTest::Append16(fmt, extra);
            fmt.resize(fmt.size() + extra, 0x07);
        }
        // A fact chunk sits before the data, as in the files these tools write.
        return Riff({Chunk("fmt ", fmt), Chunk("fact", Bytes(4, 1)), Chunk("data", Frames(512))});
    };
    const auto ogg = [](const char* codecId)
    {
        // "OggS", stream structure version 0 and header type 2, which marks the first page of a
        // stream; the codec identifier is placed at byte 28 and the page padded to 80 bytes.
        Bytes page = {'O', 'g', 'g', 'S', 0, 2};
        page.resize(28, 0);
        page.insert(page.end(), codecId, codecId + std::char_traits<char>::length(codecId));
        page.resize(80, 0);
        return page;
    };
    const Bytes wav = Riff({Chunk("fmt ", FmtPcm(1, 8000, 16)), Chunk("data", Frames(200))});
    const std::string wavFile = "played.wav";
    // The folder's name ends in .wav, so the name check passes and the refusal has to come from
    // its being a directory.
    const std::string folder = SoundTest::Directory() + "/folder.wav";
    std::filesystem::create_directories(folder);
    struct Case
    {
        std::string name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"ms_adpcm.wav", compressed(2, 32),
         "its samples are compressed as MS-ADPCM; only uncompressed PCM is played"},
        {"ima_adpcm.wav", compressed(0x11, 2), "its samples are compressed as IMA ADPCM"},
        {"gsm.wav", compressed(0x31, 2), "its samples are compressed as GSM 6.10"},
        {"alaw.wav", compressed(6, 0), "its samples are compressed as A-law"},
        {"mulaw.wav", compressed(7, 0), "its samples are compressed as mu-law"},
        {"unknown_codec.wav", compressed(0x1234, 0), "its samples are compressed (WAV format 4660)"},
        {"opus.ogg", ogg("OpusHead"), "it holds Opus sound; only Ogg Vorbis is played"},
        {"flac.oga", ogg("\177FLAC"), "it holds FLAC sound; only Ogg Vorbis is played"},
        {"wave.ogg", wav, "it is a WAV file named as an Ogg file"},
        {"empty.ogg", Bytes(), "the file is empty"},
        {"folder.wav", Bytes(), "it is a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.name == "folder.wav" ? folder : SoundTest::WriteFile(c.name, c.file);
        Data record;
        EXPECT_EQ(record.Open(path), Data::BadFile);
        EXPECT_FALSE(record.IsOpen());
        // Each reason is a single line with no newline in it.
        EXPECT_EQ(record.GetProblem().find('\n'), std::string::npos);
        EXPECT_NE(record.GetProblem().find(c.reason), std::string::npos) << record.GetProblem();
    }
    // The same file under its own name plays.
    Data played;
    // The bytes refused above under "wave.ogg" open under a .wav name, so that refusal came from
    // the name alone.
    EXPECT_EQ(played.Open(SoundTest::WriteFile(wavFile, wav)), Data::Ok);
}

// A cut-off download, or a file written to a pipe with its length unknown
// (the data size left at 0xFFFFFFFF): the whole frames that are there play.
// So does a file whose last chunk, after the sound, was cut.
TEST_F(SoundDataTest, CutOffWavFilesPlayWhatIsThere)
{
    const Bytes fmt = FmtPcm(2, 8000, 16);
    // 100 stereo 16-bit frames; each case below must keep exactly these bytes and last 100 / 8000
    // seconds.
    const Bytes frames = SoundTest::RampFrames16(100, 2);
    Bytes oddTail = frames;
    oddTail.push_back(0x55); // half a sample past the last whole frame
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // The declared sizes (4000, 0xFFFFFFFF) exceed what is in the file; the odd tail adds one byte
    // that is not a whole 4-byte frame and must be dropped; the last case has a whole data chunk
    // followed by a chunk whose size runs past the end.
    const Case cases[] = {
        {"cut_inside_data", Riff({Chunk("fmt ", fmt), SoundTest::ChunkWithSize("data", 4000, frames)})},
        {"length_unknown", Riff({Chunk("fmt ", fmt), SoundTest::ChunkWithSize("data", 0xFFFFFFFFu, frames)})},
        {"cut_inside_a_frame", Riff({Chunk("fmt ", fmt), SoundTest::ChunkWithSize("data", 4000, oddTail)})},
        {"trailing_chunk_cut", Riff({Chunk("fmt ", fmt), Chunk("data", frames),
                                     SoundTest::ChunkWithSize("LIST", 0xFFFFFFF0u, {})})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Data record;
        ASSERT_EQ(record.Open(SoundTest::WriteFile(std::string(c.name) + ".wav", c.file)), Data::Ok)
            << record.GetProblem();
        EXPECT_EQ(record.GetDataSize(), frames.size());
        EXPECT_NEAR(record.GetDuration(), 100.0 / 8000.0, 1e-9);
    }
}

TEST_F(SoundDataTest, ResultCodesForNamesAndUnopenedRecords)
{
    Data data;
    // Names that lead to no file answer CannotOpen whatever their ending; an existing file with
    // another ending answers BadFile.
    EXPECT_EQ(data.Open("ab"), Data::CannotOpen);
    EXPECT_EQ(data.Open(SoundTest::Directory() + "/missing.wav"), Data::CannotOpen);
    EXPECT_EQ(data.Open(SoundTest::Directory() + "/missing.ogg"), Data::CannotOpen);
    EXPECT_EQ(data.Open(SoundTest::MakeWav("sound.mp3", 1, 8000, 10)), Data::BadFile);
    EXPECT_EQ(data.GetProblem(), "its name ends in none of .wav, .ogg and .oga, the sounds that are played");
    std::uint32_t bytes = 0;
    // After a failed Open the record holds nothing, so reading, rewinding and asking for the
    // format answer NotOpen.
    EXPECT_EQ(data.ReadChunk(bytes), Data::NotOpen);
    EXPECT_EQ(data.Rewind(), Data::NotOpen);
    EXPECT_EQ(data.GetALFormat(), Data::NotOpen);

    // Opening again closes what was open; Close leaves nothing open.
    ASSERT_EQ(data.Open(SoundTest::MakeWav("reopen.wav", 1, 8000, 10)), Data::Ok);
    // Close on an open record answers Ok and leaves it as if never opened, so Rewind answers
    // NotOpen again.
    EXPECT_EQ(data.Close(), Data::Ok);
    EXPECT_FALSE(data.IsOpen());
    EXPECT_EQ(data.Rewind(), Data::NotOpen);
}

TEST_F(SoundDataTest, OggFilesOpenWithTheirFormat)
{
    struct Case
    {
        int channels;
        ALenum expected;
    };
    // Ogg sound opens as 16-bit samples, so the block is 2 bytes per channel; for 6 channels that
    // is 12, a byte rate of 264600 and 132300 bytes of data. 11025 frames at 22050 Hz always last
    // 0.5 seconds.
    const Case cases[] = {
        {1, AL_FORMAT_MONO16}, {2, AL_FORMAT_STEREO16}, {4, AL_FORMAT_QUAD16}, {6, AL_FORMAT_51CHN16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channels);
        const std::string path =
            SoundTest::MakeOgg("ch" + std::to_string(c.channels) + ".OGG", c.channels, 22050, 11025);
        Data data;
        ASSERT_EQ(data.Open(path), Data::Ok);
        EXPECT_EQ(data.GetKind(), Data::Ogg);
        EXPECT_EQ(data.GetOpenALFormat(), static_cast<std::uint32_t>(c.expected));
        EXPECT_EQ(data.GetFormat().blockAlign, 2 * c.channels);
        EXPECT_EQ(data.GetFormat().byteRate, 22050u * 2 * c.channels);
        EXPECT_EQ(data.GetDataSize(), 11025u * 2 * c.channels);
        EXPECT_NEAR(data.GetDuration(), 0.5, 1e-9);
    }
}

// Ogg Vorbis audio is also named ".oga".
TEST_F(SoundDataTest, OgaNamesOpenAsOgg)
{
    Data data;
    // The ending is matched without regard to case, as with ".OGG" above.
    ASSERT_EQ(data.Open(SoundTest::MakeOgg("audio.Oga", 2, 22050, 4000)), Data::Ok);
    EXPECT_EQ(data.GetKind(), Data::Ogg);
    EXPECT_EQ(data.GetFormat().channels, 2u);
}

// Sounds joined end to end (a chained file) open when every link has the
// first one's channels and rate (they play: see the engine's tests); a link
// of another format would be read in the first one's (at the wrong speed,
// its channels paired wrongly), so such a file is refused, saying why.
TEST_F(SoundDataTest, ChainedOggFilesKeepOneFormatOrAreRefused)
{
    const auto chain = [](const std::vector<Bytes>& links)
    {
        // Concatenating complete Ogg streams byte for byte makes a chained file.
        Bytes joined;
        for (const Bytes& link : links)
        {
            joined.insert(joined.end(), link.begin(), link.end());
        }
        return joined;
    };
    const std::string same = SoundTest::WriteFile(
        "chain_same.ogg",
        chain({SoundTest::OggBytes(2, 22050, 5000, 1), SoundTest::OggBytes(2, 22050, 3000, 2)}));
    Data whole;
    ASSERT_EQ(whole.Open(same), Data::Ok) << whole.GetProblem();
    // 5000 + 3000 frames of 2 channels of 16-bit samples is 8000 * 4 = 32000 bytes.
    EXPECT_EQ(whole.GetDataSize(), 8000u * 4);

    struct Case
    {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"chain_channels.ogg",
         chain({SoundTest::OggBytes(1, 22050, 4000, 1), SoundTest::OggBytes(2, 22050, 4000, 2)}),
         "its format changes inside the file: it is a chained Ogg Vorbis file whose part 2 has 2 channels at "
         "22050 Hz where the first has 1 channel at 22050 Hz"},
        {"chain_rate.ogg",
         chain({SoundTest::OggBytes(2, 22050, 4000, 1), SoundTest::OggBytes(2, 22050, 4000, 2),
                SoundTest::OggBytes(2, 44100, 4000, 3)}),
         "part 3 has 2 channels at 44100 Hz where the first has 2 channels at 22050 Hz"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Open is where both the whole load and a stream start.
        Data data;
        // The mismatch is found at Open, so a file that cannot play throughout is never opened.
        EXPECT_EQ(data.Open(SoundTest::WriteFile(c.name, c.file)), Data::BadFile);
        EXPECT_FALSE(data.IsOpen());
        EXPECT_NE(data.GetProblem().find(c.reason), std::string::npos) << data.GetProblem();
    }
}

TEST_F(SoundDataTest, MalformedOggFilesAnswerBadFile)
{
    const std::string good = SoundTest::MakeOgg("good.ogg", 2, 22050, 22050);
    std::FILE* file = std::fopen(good.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Up to 1 MiB of the generated file is read, and the vector is trimmed to the bytes actually
    // read.
    Bytes bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);

    Bytes garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i)
    {
        // Bytes from the formula i * 7 + 3, which do not begin with an Ogg page's "OggS".
        garbage[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    struct Case
    {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty.ogg", {}},
        {"garbage.ogg", garbage},
        {"headers_cut.ogg", Bytes(bytes.begin(), bytes.begin() + 60)},
        {"wav_named_ogg.ogg", Riff({Chunk("fmt ", FmtPcm(1, 8000, 16)), Chunk("data", Frames(100))})},
        {"three_channels.ogg", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The three-channel file is a real Ogg file generated here, so the empty bytes in its
        // table entry are not used.
        const std::string path = std::string(c.name) == "three_channels.ogg"
                                     ? SoundTest::MakeOgg(c.name, 3, 22050, 4000)
                                     : SoundTest::WriteFile(c.name, c.file);
        Data data;
        EXPECT_EQ(data.Open(path), Data::BadFile);
        EXPECT_FALSE(data.IsOpen());
    }
}

TEST_F(SoundDataTest, OggNeedsTheVorbisTable)
{
    const std::string path = SoundTest::MakeOgg("table.ogg", 1, 22050, 2000);
    // With the table cleared an Ogg file answers NoVorbis; loading it again lets the same record
    // open the same file.
    SoundEngine::ClearVorbisFunctions();
    Data data;
    EXPECT_EQ(data.Open(path), Data::NoVorbis);
    ASSERT_TRUE(SoundEngine::LoadVorbisFunctions());
    EXPECT_EQ(data.Open(path), Data::Ok);
}

} // namespace sound_data_test
