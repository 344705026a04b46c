/*
 * Checks which strings DataFolderNames accepts as a single folder level. It also checks that
 * read() takes the publisher, an optional studio and the title from a Properties object. read()
 * refuses the whole identity as soon as one name fails, logging one warning that names the failing
 * setting.
 */
#include "engine/core/device/DataFolderNames.h"

#include "engine/scene/properties/Properties.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::LogCapture;

TEST(DataFolderNames, OnlyNamesOfOneFolderLevelAreAllowed)
{
    struct Case
    {
        const char16_t* name;
        bool allowed;
    };
    // The empty string, both slashes, "..", a drive colon and control characters such as tab and
    // DEL are refused, even inside longer names. A leading dot and non-ASCII letters are accepted.
    const Case cases[] = {
        {u"Publisher", true}, {u"My Studio 2", true}, {u"Caf\u00E9.Games", true},
        {u".hidden", true},   {u"", false},           {u"a\\b", false},
        {u"a/b", false},      {u"..", false},         {u"up..there", false},
        {u"C:", false},       {u"tab\there", false},  {u"del\x7F", false},
    };
    for (const Case& c : cases) {
        // Puts the failing name into every failure message from this loop.
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)));
        EXPECT_EQ(DataFolderNames::isFolderNameAllowed(stringw(c.name)), c.allowed);
    }
}

TEST(DataFolderNames, ReadingRefusesTheIdentityWhenOneNameIsRefused)
{
    struct Case
    {
        const char16_t* publisher;
        const char16_t* studio; // null: not set
        const char16_t* title;
        const char* refused; // the setting logged; null: the identity is read
    };
    // Each refusing case has exactly one bad name, so exactly one warning line is expected.
    const Case cases[] = {
        {u"Publisher", nullptr, u"Title", nullptr},
        {u"Publisher", u"", u"Title", nullptr}, // an empty studio is no level
        {u"Publisher", u"Studio", u"Title", nullptr},
        {u"../up", nullptr, u"Title", DataFolderNames::kPublisherSetting},
        {u"Publisher", u"a/b", u"Title", DataFolderNames::kStudioSetting},
        {u"Publisher", nullptr, u"", DataFolderNames::kTitleSetting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused ? c.refused : "none refused");
        // Fresh settings for each case, so no value carries over between cases.
        RefPtr<Properties> settings = makeRef<Properties>(nullptr);
        settings->setStringW(DataFolderNames::kPublisherSetting, stringw(c.publisher));
        if (c.studio)
            settings->setStringW(DataFolderNames::kStudioSetting, stringw(c.studio));
        settings->setStringW(DataFolderNames::kTitleSetting, stringw(c.title));
        // Created before read() so that it captures the warning, whose line ends in "\r\n".
        LogCapture log;
        DataFolderNames names;
        EXPECT_EQ(names.read(settings.get()), c.refused == nullptr);
        if (c.refused) {
            EXPECT_EQ(log.text(), std::string("WRN: Not a folder name, setting ") + c.refused + "\r\n");
        } else {
            EXPECT_EQ(names.publisher, stringw(c.publisher));
            // When no studio is set, it reads back as an empty name.
            EXPECT_EQ(names.studio, stringw(c.studio ? c.studio : u""));
            EXPECT_EQ(names.title, stringw(c.title));
            EXPECT_TRUE(log.text().empty());
        }
    }

    // Without settings nothing names a folder.
    LogCapture log;
    DataFolderNames names;
    // With no settings object, read() reports failure.
    EXPECT_FALSE(names.read(nullptr));
}

} // namespace
} // namespace qe
