#pragma once

// The localisation dictionary: phrases by case-sensitive 8-bit tag. Texts in
// the data name their phrases as tags between percent signs ("%PlayerName%");
// phrases may hold places for arguments ("#p", either case). One dictionary
// serves the whole process.
//
// File format (element and attribute names compared exactly):
//   <texts><phrase tag="Yes" text="Yes" /> ...</texts>, anywhere in the file;
//   or the older <Dictionary><s n="Yes">Yes</s> ...</Dictionary>, where an
//   "s" without text gives the empty phrase and one without "n" is ignored.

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

    // The text with every tag between percent signs replaced by its lookup:
    // "%%" gives one percent sign, a '%' that is never closed drops the rest
    // of the text, and a '%' that is the last character stays.
    virtual stringw translate(const stringw& text) const;

    // The phrase of tag; for a tag without one, the tag between percent
    // signs, so that it shows through unchanged. Adds nothing.
    virtual stringw lookup(const string& tag) const;

    // The phrase of tag with its first four places ("#p" or "#P") replaced by
    // the arguments in order; later places stay as written.
    virtual stringw format(const string& tag, const stringw& argument1 = emptyStringw(),
                           const stringw& argument2 = emptyStringw(), const stringw& argument3 = emptyStringw(),
                           const stringw& argument4 = emptyStringw()) const;

    // Adds the entry or replaces its phrase.
    virtual void setPhrase(const string& tag, const stringw& phrase);

    // Adds the entries of a dictionary file over those already held (a tag
    // seen again keeps the last phrase). False only without a reader.
    virtual bool load(XmlReader* reader);

    virtual void clear();

    u32 getPhraseCount() const { return m_phrases.size(); }

private:
    void readTexts(XmlReader& reader);
    void readOlderForm(XmlReader& reader);

    map<string, stringw> m_phrases;
};

} // namespace qe
