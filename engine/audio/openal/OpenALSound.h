#pragma once

// What both OpenAL sounds share: their driver, held with a reference so that
// the pools they borrow from outlive them, and the loader of their content
// key for the sound property that names them.

#include "engine/audio/driver/ISound.h"

namespace qe {

class OpenALAudioDriver;

class OpenALSound : public ISound
{
public:
    OpenALSound(const ContentKey& key, OpenALAudioDriver* driver);
    ~OpenALSound() override;
    OpenALSound(const OpenALSound&) = delete;
    OpenALSound& operator=(const OpenALSound&) = delete;

    IContentLoader* getResourceLoader() const override;

    OpenALAudioDriver* getDriver() const { return m_driver; }

protected:
    OpenALAudioDriver* m_driver;
};

} // namespace qe
