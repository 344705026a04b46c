#pragma once

// The process's phrase book: displayable phrases by case-sensitive tag. Data
// texts refer to phrases as "%Tag%", and a phrase may carry "#p" places that
// callers fill with arguments. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Map.h"
#include "engine/core/text/String.h"

namespace qe {

class XmlReader;

class Dictionary : public ReferenceCounted
{
public:
    // The file the game loads into its dictionary.
    static constexpr const char* kFileName = "strings/Dictionary.xml";

    Dictionary();
    ~Dictionary() override;

    // Expands every "%Tag%" in text. "%%" stands for one percent sign; a '%'
    // with no partner cuts the text there, unless it is the last character.
    virtual stringw translate(const stringw& text) const;

    // The phrase of tag, or "%tag%" so an unknown tag stays visible as
    // written. Never adds an entry.
    virtual stringw lookup(const string& tag) const;

    // The phrase of tag with its "#p" places (either case) filled by the
    // arguments in order; a fifth place and beyond are left as they are.
    virtual stringw format(const string& tag, const stringw& argument1 = emptyStringw(),
                           const stringw& argument2 = emptyStringw(), const stringw& argument3 = emptyStringw(),
                           const stringw& argument4 = emptyStringw()) const;

    // Adds the entry or replaces its phrase.
    virtual void setPhrase(const string& tag, const stringw& phrase);

    // Merges a dictionary file into the phrases held; a repeated tag keeps its
    // last phrase. False only for a null reader.
    virtual bool load(XmlReader* reader);

    virtual void clear();

    u32 getPhraseCount() const { return m_phrases.size(); }

private:
    // <texts><phrase tag="Yes" text="Yes"/>...</texts>, under any root.
    void readTexts(XmlReader& reader);
    // The old form <Dictionary><s n="Yes">Yes</s>...</Dictionary>; an "s"
    // without a name is skipped.
    void readOlderForm(XmlReader& reader);

    map<string, stringw> m_phrases;
};

} // namespace qe
