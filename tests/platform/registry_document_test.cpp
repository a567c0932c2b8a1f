// The registry's text form and its edits.
#include "platform/registry_document.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlune::platform {
namespace {

// Begins with the same header that a new document writes, and adds what a person might put in:
// comments before a key and at the end, and data with blanks around it.
constexpr std::string_view kSample =
    "# Vorlune component registry: the in-process servers that activation may load.\n"
    "# Written by DllRegisterServer and DllUnregisterServer (vorlune-host register, "
    "unregister).\n"
    "\n"
    "[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\InprocServer32]\n"
    "@=/opt/lib/libvorlune.so.2\n"
    "ThreadingModel=Apartment\n"
    "\n"
    "# kept by hand\n"
    "[Other.Thing\\CLSID]\n"
    "@={00000000-0000-0000-0000-000000000001}\n"
    "Spaced= a = b \n"
    "\n"
    "# the end\n";

// A file edited by hand must survive being read and written, so comments, order and blanks are all
// part of the document. Lookups ignore letter case in both the path and the name, but the spelling
// in the file is kept.
TEST(RegistryDocument, RoundTripsItsOwnTextByteForByte) {
  const RegistryDocument document = RegistryDocument::Parse(kSample);
  EXPECT_EQ(document.Serialize(), kSample);
  ASSERT_EQ(document.keys().size(), 2u);
  EXPECT_EQ(*document.FindValue("clsid\\{62dde8f2-46ef-4c7e-94cf-910426c55410}\\inprocserver32",
                                "THREADINGMODEL"),
            "Apartment");
  EXPECT_EQ(*document.FindValue("Other.Thing\\CLSID", "Spaced"), " a = b ");  // data as it stands
  // Only the full path is a key: having a key below it does not make Other.Thing one.
  EXPECT_EQ(document.FindValue("Other.Thing", "@"), nullptr);
  // The first blank line ends the header, and the + 1 keeps the newline of its last line. An empty
  // document is written as just that header.
  EXPECT_EQ(RegistryDocument().Serialize(), kSample.substr(0, kSample.find("\n\n") + 1));
  EXPECT_EQ(RegistryDocument::Parse(RegistryDocument().Serialize()), RegistryDocument());
}

TEST(RegistryDocument, RefusesTextThatIsNotARegistry) {
  struct Case {
    std::string_view text;
    std::size_t line;
  };
  const Case cases[] = {
      {"@=value before any key\n", 1},
      {"[A]\nno equals sign\n", 2},
      {"[A]\n=empty name\n", 2},
      {"[A]\nx=1\nX=2\n", 3},  // names compare without case
      {"[A]\n[a]\n", 2},       // so do keys
      {"[A\n", 1},             // unclosed
      {"[]\n", 1},
      {"[A\\\\B]\n", 1},  // an empty component
      {"[\\A]\n", 1},
      {"[A]\nx=1\r\n", 2},  // a carriage return is a control character
      {"[A]\nx=a\tb\n", 2},
      {"# fine\n\n[A]\nx=1\n[B]\n\x01\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    try {
      RegistryDocument::Parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const RegistrySyntaxError& error) {
      EXPECT_EQ(error.line(), c.line) << error.what();
    }
  }
}

TEST(RegistryDocument, SetsAndRemovesValues) {
  RegistryDocument document = RegistryDocument::Parse("[A]\nx=1\n");
  // The result tells whether the document changed. Path and name match without regard to case, so
  // this finds the existing x with the same data.
  EXPECT_FALSE(document.SetValue("a", "X", "1"));  // already so
  EXPECT_TRUE(document.SetValue("A", "x", "2"));
  EXPECT_TRUE(document.SetValue("A\\B", "@", "new"));
  // The parsed text had no header and gets none. The new key follows the old one with a blank line
  // before it.
  EXPECT_EQ(document.Serialize(), "\n[A]\nx=2\n\n[A\\B]\n@=new\n");
  EXPECT_TRUE(document.RemoveValue("A\\B", "@"));
  EXPECT_FALSE(document.RemoveValue("A\\B", "@"));
  EXPECT_FALSE(document.RemoveValue("Missing", "@"));
  // Removing its only value leaves the key A\B in place, as a key without values.
  EXPECT_EQ(document.keys().size(), 2u);

  // Text that could not be read back as the same entry is refused: a name with "=" would be split
  // too early, one starting with "[" or "#" would be read as a key or a comment, and a line break
  // would end the line.
  const char* refused[][3] = {
      {"", "@", "x"},
      {"A\\", "@", "x"},
      {"A", "", "x"},
      {"A", "a=b", "x"},
      {"A", "[x", "x"},
      {"A", "#x", "x"},
      {"A", "@", "line\nbreak"},
      {"A\nB", "@", "x"},
  };
  for (const auto& [path, name, data] : refused) {
    SCOPED_TRACE(testing::Message() << path << " " << name << " " << data);
    EXPECT_THROW(document.SetValue(path, name, data), std::invalid_argument);
  }
}

// Keys go from the leaves upwards: A can be removed only after A\B has gone. A removed key hands
// its comment on, so a note written by hand is not lost.
TEST(RegistryDocument, RemovesOnlyKeysLeftEmpty) {
  RegistryDocument document =
      RegistryDocument::Parse("[A]\n\n# about B\n[A\\B]\n\n[C]\nx=1\n\n# tail\n");
  EXPECT_FALSE(document.RemoveKeyIfEmpty("A"));  // has a subkey
  EXPECT_FALSE(document.RemoveKeyIfEmpty("C"));  // has a value
  EXPECT_FALSE(document.RemoveKeyIfEmpty("Nope"));
  EXPECT_TRUE(document.RemoveKeyIfEmpty("a\\b"));  // its comment passes to the next key
  EXPECT_TRUE(document.RemoveKeyIfEmpty("A"));
  EXPECT_EQ(document.Serialize(), "\n# about B\n[C]\nx=1\n\n# tail\n");
  document.RemoveValue("C", "x");
  EXPECT_TRUE(document.RemoveKeyIfEmpty("C"));
  // With no key left to take it, the comment joins the one at the end of the file.
  EXPECT_EQ(document.Serialize(), "\n# about B\n# tail\n");
}

}  // namespace
}  // namespace vorlune::platform
