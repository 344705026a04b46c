/*
 * Checks the path helpers against tables of inputs and expected outputs, plus a make-then-resolve
 * round trip and a check of absolute paths from the system. checkAll runs a helper over each row
 * and compares the results as std::string, so gtest can print both sides along with the inputs
 * that failed. The rows mix slash and backslash separators, drive letters and double-separator
 * server roots, and most tables end with an empty input.
 */
#include "engine/core/io/PathUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

std::string narrow(const stringw& text)
{
    // Builds the std::string from c_str, so the copy stops at the first null character.
    return string(text).c_str();
}

// Row for a one-argument helper: the input path and the expected result.
struct OneArgCase
{
    const wchar* path;
    const wchar* expected;
};

// Row for a two-argument helper: the base path, the path, and the expected result.
struct TwoArgCase
{
    const wchar* base;
    const wchar* path;
    const wchar* expected;
};

// A failing row reports the input path it was given.
void checkAll(stringw (*function)(const stringw&), const OneArgCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const stringw path(cases[i].path);
        EXPECT_EQ(narrow(function(path)), narrow(stringw(cases[i].expected))) << "path " << narrow(path);
    }
}

// A failing row reports both base and path.
void checkAll(stringw (*function)(const stringw&, const stringw&), const TwoArgCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const stringw base(cases[i].base);
        const stringw path(cases[i].path);
        EXPECT_EQ(narrow(function(base, path)), narrow(stringw(cases[i].expected)))
            << "base " << narrow(base) << ", path " << narrow(path);
    }
}

TEST(PathUtil, FileDirectory)
{
    // The directory keeps its trailing separator, and a drive's ':' also ends a directory, so
    // "C:file" gives "C:" and "a:b/c" gives "a:b/". A path that already ends in a separator comes
    // back whole.
    const OneArgCase cases[] = {
        {u"C:file", u"C:"},
        {u"a/b/c.png", u"a/b/"},
        {u"a\\b\\c.png", u"a\\b\\"},
        {u"C:\\dir\\f.txt", u"C:\\dir\\"},
        {u"a:b/c", u"a:b/"},
        {u"a/b/", u"a/b/"},
        // A separator only at the very start gives nothing.
        {u"/x", u""},
        {u"\\x", u""},
        {u"/", u""},
        {u"file.txt", u""},
        {u"", u""},
    };
    checkAll(getFileDirectory, cases, std::size(cases));
}

TEST(PathUtil, FileExtension)
{
    // The extension is the text after the last dot, and only when that dot follows the last
    // separator or ':'. A leading dot counts, as with ".hidden", while a trailing dot gives "".
    const OneArgCase cases[] = {
        {u"archive.tar.gz", u"gz"},
        {u"dir/file.PNG", u"PNG"},
        {u"dir\\file.jpg", u"jpg"},
        {u"C:x.txt", u"txt"},
        {u".hidden", u"hidden"},
        {u"a/.b", u"b"},
        // A dot in a folder name is not an extension.
        {u"a.b/c", u""},
        {u"a.b\\c", u""},
        {u"name.", u""},
        {u"noext", u""},
        {u"", u""},
    };
    checkAll(getFileExtension, cases, std::size(cases));
}

TEST(PathUtil, PathRoot)
{
    // A drive root is the letter alone, in its own case. A server root is two separators of either
    // kind, then the server and share names. A single leading separator, or a letter without ':',
    // is no root.
    const OneArgCase cases[] = {
        {u"C:/x", u"C"},
        {u"c:\\x", u"c"},
        {u"C:", u"C"},
        {u"C:file", u"C"},
        {u"//server/share/dir", u"//server/share"},
        {u"\\\\server\\share", u"\\\\server\\share"},
        {u"\\\\server\\share\\dir\\f.txt", u"\\\\server\\share"},
        {u"/\\server/share/x", u"/\\server/share"},
        {u"//server", u"//server"},
        {u"/x", u""},
        {u"\\x", u""},
        {u"a/b", u""},
        {u"C", u""},
        {u"", u""},
    };
    checkAll(getPathRoot, cases, std::size(cases));
}

TEST(PathUtil, MakeRelativePath)
{
    // Example: the base "a/b/c/" and the path "a/x/y" share "a", and the two folders b and c below
    // it each become "../", giving "../../x/y". Roots are compared case-sensitively, so "c:" and
    // "C:" count as different.
    const TwoArgCase cases[] = {
        {u"a/b/c/", u"a/x/y", u"../../x/y"},
        {u"a/b/file.xml", u"a/b/img.png", u"img.png"},
        // Either separator in either argument; the result uses "/".
        {u"a\\b\\c\\", u"a/x/y", u"../../x/y"},
        {u"a\\b\\file.xml", u"a/b/img.png", u"img.png"},
        {u"a/b/c/", u"a\\x\\y", u"../../x/y"},
        // The final component of base is a file name.
        {u"a/b/c", u"a/b/c/d", u"c/d"},
        {u"a/b.xml", u"x/y.png", u"../x/y.png"},
        {u"x.xml", u"y.png", u"y.png"},
        {u"a/b/", u"a/b/", u""},
        {u"C:/a/b.xml", u"C:/a/c.png", u"c.png"},
        {u"C:\\a\\b.xml", u"C:/d/c.png", u"../d/c.png"},
        {u"//srv/share/a/b.xml", u"//srv/share/c.png", u"../c.png"},
        // Different roots, or no base: path comes back untouched.
        {u"C:/a/b.xml", u"D:/a/c.png", u"D:/a/c.png"},
        {u"C:\\a\\b.xml", u"D:\\a\\c.png", u"D:\\a\\c.png"},
        {u"c:/a/b.xml", u"C:/a/c.png", u"C:/a/c.png"},
        {u"C:/a/b.xml", u"a\\c.png", u"a\\c.png"},
        {u"//srv/one/a.xml", u"//srv/two/a.xml", u"//srv/two/a.xml"},
        {u"", u"a\\b", u"a\\b"},
    };
    checkAll(makeRelativePath, cases, std::size(cases));
}

TEST(PathUtil, ResolveRelativePath)
{
    // Leading "./" and "../" steps are consumed against the base's directory, and the rest of the
    // path is joined to what is left. Example: "scenes/a.xml" gives the directory "scenes", one
    // "../" removes it, and "images/x.png" remains.
    const TwoArgCase cases[] = {
        {u"scenes/a.xml", u"../images/x.png", u"images/x.png"},
        {u"a/b/c.xml", u"./d.png", u"a/b/d.png"},
        {u"a/b/c.xml", u"d.png", u"a/b/d.png"},
        {u"a/b/c/d.xml", u"../../x", u"a/x"},
        {u"a/b/c/d.xml", u"./.././x", u"a/b/x"},
        // "../" past the top of the base's directory stops there.
        {u"a/b.xml", u"../../x", u"x"},
        {u"a/b/c.xml", u"../../../../x", u"x"},
        // Backslash steps; inner separators are kept, the join is "/".
        {u"a\\b\\c.xml", u"..\\d.png", u"a/d.png"},
        {u"a\\b\\c.xml", u".\\d\\e.png", u"a\\b/d\\e.png"},
        // Only leading steps are resolved.
        {u"a/b.xml", u"x/../y", u"a/x/../y"},
        {u"a/b.xml", u"..", u"a/.."},
        {u"a/b.xml", u"..x", u"a/..x"},
        // An empty directory adds nothing.
        {u"/a.xml", u"x.png", u"x.png"},
        // No separator in base, a rooted path or no path: path unchanged.
        {u"c.xml", u"d.png", u"d.png"},
        {u"c.xml", u"../d.png", u"../d.png"},
        {u"a/b.xml", u"C:/x.png", u"C:/x.png"},
        {u"a/b.xml", u"C:..\\x.png", u"C:..\\x.png"},
        {u"a/b.xml", u"//srv/share/x", u"//srv/share/x"},
        {u"a/b.xml", u"", u""},
    };
    checkAll(resolveRelativePath, cases, std::size(cases));
}

TEST(PathUtil, ResolveUndoesMakeRelative)
{
    // What the content manager relies on: a reference written relative to one
    // file and read back against it gives the original path.
    const TwoArgCase cases[] = {
        {u"scenes/menu/main.qscn", u"images/bg.png", nullptr},
        {u"scenes/menu/main.qscn", u"scenes/menu/button.png", nullptr},
        {u"scenes/menu/main.qscn", u"scenes/other/x.png", nullptr},
        {u"a/b/c/d.xml", u"a/e.png", nullptr},
    };
    // Example: "scenes/menu/main.qscn" with "images/bg.png" gives "../../images/bg.png", and
    // resolving that against the same base climbs out of menu and scenes and gives "images/bg.png"
    // again.
    for (const TwoArgCase& c : cases)
    {
        const stringw base(c.base);
        const stringw path(c.path);
        const stringw relative = makeRelativePath(base, path);
        EXPECT_EQ(narrow(resolveRelativePath(base, relative)), narrow(path)) << narrow(relative);
    }
}

TEST(PathUtil, AbsolutePathComesFromTheSystem)
{
    // The relative input is made absolute, so the result is longer than its 17 characters and
    // still ends in "file.txt".
    const stringw absolute = getAbsolutePath(stringw(u"some/dir/file.txt"));
    ASSERT_FALSE(absolute.empty());
    EXPECT_GT(absolute.size(), 17u);
    EXPECT_EQ(narrow(absolute.subStringFrom(absolute.size() - 8)), "file.txt");
    // Already absolute: unchanged.
    EXPECT_EQ(narrow(getAbsolutePath(absolute)), narrow(absolute));
    // An empty input gives an empty result, not the current directory.
    EXPECT_TRUE(getAbsolutePath(stringw()).empty());
}

} // namespace
} // namespace qe
