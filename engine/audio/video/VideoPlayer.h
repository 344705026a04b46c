#pragma once

// Plays the picture of an Ogg Theora clip against a millisecond clock: each
// advance decodes forward to the frame the clock has reached (never seeking,
// at most two packets a call), and the current frame can be converted into an
// engine image. Sound is not its business. The player holds one reference to
// its file. Main thread only.

#include "engine/audio/video/YuvFrame.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/math/Size2d.h"
#include "engine/core/text/String.h"

#include <memory>

namespace qe {

class FileSystem;
class Image;

class VideoPlayer
{
public:
    // The largest coded frame side a clip may have; larger clips do not open.
    static constexpr u32 kMaxFrameSide = 4096;
    // Bytes handed to the Ogg layer per read.
    static constexpr s32 kReadBlockSize = 4096;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Drops the current clip and opens path through fileSystem (a null file
    // system finds nothing).
    bool openFile(FileSystem* fileSystem, const stringw& path);

    // Starts over on file from its first byte: true when its Theora headers
    // were read and the decoder is ready. Null only resets the player. A
    // failure leaves the player at the end of the stream.
    bool open(IInputFile* file);

    // Opens the current file again, so that the clip restarts.
    bool rewind();

    // Releases the file and resets the player.
    void closeStream();

    // Adds milliseconds to the clock. True when a new frame was decoded;
    // false at the end of the stream or while the clock stays within the
    // frame already shown.
    bool advance(u32 milliseconds);

    // Converts the current frame into image (see copyYuvFrameToImage);
    // nothing before the first frame.
    void copyFrameTo(Image* image) const;

    // Releases the file and every decoder state.
    void close();

    bool isOpened() const { return m_opened; }
    bool isEndOfStream() const { return m_endOfStream; }
    // The frame index the clock reached at the last new frame; -1 before it.
    s32 getFrameIndex() const { return m_frameIndex; }
    // Milliseconds of clock time since the clip was opened.
    u32 getElapsedTime() const { return m_elapsed; }
    // Presentation time in milliseconds of the last decoded packet.
    f32 getFrameTime() const { return m_frameTime; }
    // Packets decoded only to catch up with the clock.
    u32 getDroppedFrames() const { return m_droppedFrames; }
    // The visible picture inside the coded frame.
    const size2du& getPictureSize() const { return m_pictureSize; }
    // The decoded frame, the size copyFrameTo writes.
    const size2du& getCodedSize() const { return m_codedSize; }
    f32 getFramesPerSecond() const { return m_framesPerSecond; }

    // The planes of the current frame, owned by the decoder and valid until
    // the next advance, open or close; empty before the first frame.
    const YuvFrame& getFrame() const { return m_frame; }

private:
    struct Codec;

    void reset();
    bool readHeaders();
    bool findTheoraStream(u32& headers);
    bool acceptInfo();
    // Bytes handed to the Ogg layer; 0 at the end of the file.
    s32 readBlock();
    // The next packet of the Theora stream into the decoder; false, with the
    // end of the stream set, when there is none or it does not decode.
    bool decodePacket();
    bool decodeNextFrame();

    std::unique_ptr<Codec> m_codec;
    RefPtr<IInputFile> m_file;
    YuvFrame m_frame;
    bool m_opened = false;
    bool m_endOfStream = true;
    u32 m_elapsed = 0;
    s32 m_frameIndex = -1;
    f32 m_frameTime = 0.0f;
    u32 m_droppedFrames = 0;
    size2du m_pictureSize;
    size2du m_codedSize;
    u32 m_fpsNumerator = 0;
    u32 m_fpsDenominator = 0;
    f32 m_framesPerSecond = 0.0f;
};

} // namespace qe
