#pragma once

// Picks the decoder for an image file and the encoder for an output file.
// One registry lives in the engine services (getImageLoaderRegistry()); it
// registers the JPEG, JPEG-with-alpha, PNG and combined-image loaders and the
// JPEG and PNG writers, and holds the only reference to each.

#include "engine/core/containers/Array.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"

namespace qe {

class Image;
class ImageLoader;
class ImageWriter;

class ImageLoaderRegistry : public IEventListener
{
public:
    // The quality the writers get when the caller gives none.
    static constexpr s32 kDefaultQuality = 100;

    ImageLoaderRegistry();
    ~ImageLoaderRegistry() override;
    ImageLoaderRegistry(const ImageLoaderRegistry&) = delete;
    ImageLoaderRegistry& operator=(const ImageLoaderRegistry&) = delete;

    // A new image (one reference) or null. Loaders that take the file's
    // extension (lower-cased) are tried first, then every loader whose probe
    // recognises the bytes, each in registration order from position 0; the
    // first image wins. So a file named for the wrong format still loads.
    Image* load(IInputFile* file, const ContentKey& key) const;

    // Writes with the first writer that takes the file's name and succeeds.
    // quality points to the quality or is null for kDefaultQuality.
    bool write(const Image* image, IOutputFile* file, const s32* quality = nullptr) const;

    u32 getLoaderCount() const { return m_loaders.size(); }
    ImageLoader* getLoader(u32 index) const { return m_loaders[index]; }
    u32 getWriterCount() const { return m_writers.size(); }
    ImageWriter* getWriter(u32 index) const { return m_writers[index]; }

private:
    array<ImageLoader*> m_loaders;
    array<ImageWriter*> m_writers;
};

// The engine services' registry.
ImageLoaderRegistry& getImageLoaderRegistry();

} // namespace qe
