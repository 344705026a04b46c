#include "engine/scene/properties/Parameters.h"
#include "tests/support/XmlText.h"


#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

class RecordingOwner : public IParametersOwner
{
public:
    bool save(Parameters* set) override
    {
        saved = set;
        ++calls;
        return answer;
    }

    Parameters* saved = nullptr;
    s32 calls = 0;
    bool answer = true;
};

TEST(Parameters, StartsEmptyWithoutName)
{
    Parameters set;
    EXPECT_TRUE(set.getName().empty());
    EXPECT_EQ(set.getOwner(), nullptr);
    EXPECT_EQ(set.getCount(), 0u);
    EXPECT_EQ(set.getContentLoader(), nullptr);
    set.setName(stringw(u"Player"));
    EXPECT_EQ(set.getName(), stringw(u"Player"));
}

TEST(Parameters, SaveAsksTheOwner)
{
    Parameters orphan;
    EXPECT_FALSE(orphan.save());

    RecordingOwner owner;
    Parameters set(&owner);
    EXPECT_TRUE(set.save());
    EXPECT_EQ(owner.saved, &set);
    owner.answer = false;
    EXPECT_FALSE(set.save());
    EXPECT_EQ(owner.calls, 2);
}

TEST(Parameters, XmlIsAParametersElement)
{
    Parameters set;
    set.setInt(string("Volume"), 80);
    set.setBool(string("Fullscreen"), true);
    test::XmlOutput output;
    EXPECT_TRUE(set.writeToXml(&output.writer()));
    const std::string xml = output.text();
    EXPECT_EQ(xml, "<Parameters>\r\n"
                   "\t<int Name=\"Volume\" Value=\"80\" />\r\n"
                   "\t<bool Name=\"Fullscreen\" Value=\"true\" />\r\n"
                   "</Parameters>\r\n");

    // The reader stands on the element; its name is not checked.
    Parameters back;
    back.setInt(string("old"), 1);
    RefPtr<XmlReader> reader = test::readerOnFirstElement(xml);
    EXPECT_TRUE(back.readFromXml(reader.get()));
    EXPECT_EQ(back.getCount(), 2u);
    EXPECT_EQ(back.getInt(string("Volume")), 80);
    EXPECT_TRUE(back.getBool(string("Fullscreen")));

    EXPECT_FALSE(back.readFromXml(nullptr));
    EXPECT_FALSE(back.writeToXml(nullptr));
}

} // namespace
} // namespace qe
