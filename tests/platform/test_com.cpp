// The component model: identifiers, argument values, references, class
// registration in the classes root and the failures of creation by class name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/registry.h"

namespace {

using namespace platform::com;
namespace reg = platform::registry;

// ---- identifiers ---------------------------------------------------------------

TEST(ComGuid, ParsesTheBracedFormInEitherCase) {
    // The eight single bytes are the last two groups of the text in reading order: B3 F7 make the
    // fourth group and the other six the fifth.
    const Guid expected{0x84F644E0, 0x8AE4, 0x44F2, {0xB3, 0xF7, 0xFD, 0x0E, 0xB1, 0x3F, 0xC4, 0x8C}};
    for (const char* text : {"{84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C}",
                             "{84f644e0-8ae4-44f2-b3f7-fd0eb13fc48c}"}) {
        const std::optional<Guid> g = parse_guid(text);
        ASSERT_TRUE(g.has_value()) << text;
        EXPECT_EQ(*g, expected) << text;
    }
    // Output is in upper case whatever the input was, so text read in lower case does not come
    // back letter for letter, although the identifier is equal.
    EXPECT_EQ(to_string(expected), "{84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C}");
    EXPECT_EQ(parse_guid(to_string(kIidDispatch)), kIidDispatch);
}

// The parser takes exactly the 38 characters of the braced form. It trims no blanks and ignores no
// trailing text, and a failure is an empty optional, not an exception.
TEST(ComGuid, RejectsEveryMalformedText) {
    for (const char* text : {
             "",
             "84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C",      // no braces
             "{84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C",     // one brace
             "{84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C}x",   // trailing text
             "{84F644E0+8AE4-44F2-B3F7-FD0EB13FC48C}",    // no dash
             "{84F644E08-AE4-44F2-B3F7-FD0EB13FC48C}",    // dash misplaced
             "{84F644G0-8AE4-44F2-B3F7-FD0EB13FC48C}",    // not hex
             "{84F644E0-8AE4-44F2-B3F7-FD0EB13FC4 C}",    // blank
             "{ 84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C}",
         }) {
        EXPECT_FALSE(parse_guid(text).has_value()) << text;
    }
    // make_guid throws where parse_guid returns nothing, so it suits identifiers written in the
    // code, while text from outside goes through parse_guid.
    EXPECT_THROW(make_guid(std::string("{nope}")), platform::Error);
}

// ---- values ----------------------------------------------------------------------

TEST(ComValue, ReadsAndWritesThroughReferences) {
    int32_t x = 5;
    std::string s = "ab";
    // A value made with ref works on the caller's variable and not on a copy, so that variable has
    // to outlive the value.
    Value rx = Value::ref(x);
    Value rs = Value::ref(s);
    EXPECT_EQ(rx.type(), Value::Type::Int32Ref);
    // The type tells a reference apart from a plain integer, but holds_int32 is true for both, so
    // a reader of arguments need not distinguish them.
    EXPECT_TRUE(rx.holds_int32());
    EXPECT_TRUE(rx.by_reference());
    EXPECT_EQ(rx.as_int32(), 5);
    rx.assign(9);
    rs.assign(std::string("中文"));
    EXPECT_EQ(x, 9);
    EXPECT_EQ(s, "中文");
    EXPECT_EQ(rs.as_string(), "中文");

    Value byValue(7);
    // Without a reference, assign replaces the value's own content and no outside variable is
    // involved.
    byValue.assign(8);
    EXPECT_EQ(byValue.as_int32(), 8);
    EXPECT_FALSE(byValue.by_reference());
}

// Values are not converted: a number does not read as text, nor text as a number, and an empty
// value reads as neither. The same holds through a reference, where a refused assign must leave
// the variable unchanged.
TEST(ComValue, AWrongTypeIsAnError) {
    int32_t x = 0;
    const Value cases[] = {Value(), Value(3), Value("t"), Value::ref(x)};
    EXPECT_THROW(cases[0].as_int32(), platform::Error);
    EXPECT_THROW(cases[0].as_string(), platform::Error);
    EXPECT_THROW(cases[1].as_string(), platform::Error);
    EXPECT_THROW(cases[2].as_int32(), platform::Error);
    EXPECT_THROW(cases[3].as_string(), platform::Error);
    Value v = Value::ref(x);
    EXPECT_THROW(v.assign(std::string("t")), platform::Error);
    EXPECT_EQ(x, 0);
}

// ---- references --------------------------------------------------------------------

class Counted final : public Unknown {
public:
    // The counter belongs to the test and outlives the object, so the test can still see after the
    // deletion that it took place. The object starts with a count of 1, which is the reference its
    // creator owns.
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    // The result pointer is cleared before the identifier is looked at, so a refused caller holds
    // null instead of an old address. On success the added reference belongs to the caller, who
    // must release it.
    Result query_interface(const Guid& iid, void** out) override {
        *out = nullptr;
        if (iid != kIidUnknown) return kNoInterface;
        *out = this;
        add_ref();
        return kOk;
    }
    uint32_t add_ref() override { return ++refs_; }
    uint32_t release() override {
        // The remaining count is kept in a local variable because refs_ no longer exists once the
        // object has deleted itself.
        const uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    uint32_t refs() const { return refs_; }

private:
    // Being private, the destructor can be reached only from inside the class, here by release.
    // Code outside can neither delete a Counted nor place one on the stack.
    ~Counted() { --*alive_; }
    uint32_t refs_ = 1;
    int* alive_;
};

TEST(ComRef, KeepsTheCountBalanced) {
    int alive = 0;
    {
        // adopt takes over the creator's reference without adding another. If it added one, the
        // count would be 2 here and could not fall to zero at the end.
        Ref<Counted> a = Ref<Counted>::adopt(new Counted(&alive));
        EXPECT_EQ(a->refs(), 1u);
        Ref<Counted> b = a;  // copy adds
        EXPECT_EQ(a->refs(), 2u);
        Ref<Counted> c = std::move(b);  // move does not
        EXPECT_FALSE(b);
        EXPECT_EQ(a->refs(), 2u);
        Ref<Unknown> u;
        // A successful query hands its new reference to u, which makes three owners: a, c and u.
        // The refused query below must add none.
        EXPECT_EQ(query(a.get(), kIidUnknown, &u), kOk);
        EXPECT_EQ(a->refs(), 3u);
        Ref<Unknown> none;
        EXPECT_EQ(query(a.get(), kIidDispatch, &none), kNoInterface);
        EXPECT_FALSE(none);
        EXPECT_EQ(a->refs(), 3u);
        // This brings the count from 3 to 2, so the object is still alive. Leaving the block
        // releases a and u, while b and none are empty, and the last release deletes the object.
        c.reset();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// ---- registration --------------------------------------------------------------------

// Restores the classes root after each case, so cases never see each other.
class ComRegistry : public ::testing::Test {
protected:
    // The whole root is saved as text and not as a list of the keys touched, so a case may write
    // or delete whatever it likes.
    void SetUp() override { saved_ = reg::serialize(reg::snapshot(reg::Root::ClassesRoot)); }
    void TearDown() override {
        const std::string saved = saved_;
        // Replacing the root as a whole also removes keys that the case added, which writing the
        // saved values back one by one would leave behind.
        reg::update(reg::Root::ClassesRoot, [&](reg::Key& root) { root = reg::parse(saved); });
    }
    static std::string classes_root() {
        return reg::serialize(reg::snapshot(reg::Root::ClassesRoot));
    }
    // Reads the unnamed value of a key. A missing value gives an empty optional, which compares
    // unequal to any expected string, so the checks below fail on it without a separate test.
    static std::optional<std::string> text(const std::string& key) {
        return reg::get_text(reg::Root::ClassesRoot, key, "");
    }

    // A complete and valid registration. The cases copy it and change single fields, so a refusal
    // can be traced to the field that was changed.
    static ClassRegistration entry() {
        ClassRegistration e;
        e.clsid = make_guid("{11111111-2222-3333-4444-555555555555}");
        e.class_name = "Probe.ProbeClass";
        e.description = "ProbeClass";
        e.library_path = "/opt/probe/Probe.ocx";
        e.control = true;
        e.type_library = make_guid("{66666666-7777-8888-9999-AAAAAAAAAAAA}");
        e.type_library_version = "1.0";
        e.help_string = "Probe";
        return e;
    }

    std::string saved_;
};

// The name and the identifier point at each other: the name's key holds the identifier for
// creation by name, and the class's key holds the name as ProgID. The library path is stored
// twice, under the class and under the type library.
TEST_F(ComRegistry, WritesTheClassItsNameAndItsTypeLibrary) {
    ASSERT_EQ(register_class(entry()), kOk);
    const std::string cls = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    EXPECT_EQ(text("Probe.ProbeClass\\CLSID"), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(text(cls + "\\ProgID"), "Probe.ProbeClass");
    EXPECT_EQ(text(cls + "\\InprocServer32"), "/opt/probe/Probe.ocx");
    EXPECT_TRUE(reg::key_exists(reg::Root::ClassesRoot, cls + "\\Control"));
    EXPECT_EQ(text(cls + "\\TypeLib"), "{66666666-7777-8888-9999-AAAAAAAAAAAA}");
    const std::string lib = "TypeLib\\{66666666-7777-8888-9999-AAAAAAAAAAAA}\\1.0";
    EXPECT_EQ(text(lib), "Probe");
    EXPECT_EQ(text(lib + "\\0\\linux"), "/opt/probe/Probe.ocx");
    // The help directory is not a field of the entry; it is the library path without its file
    // name.
    EXPECT_EQ(text(lib + "\\HELPDIR"), "/opt/probe");

    Guid found;
    EXPECT_EQ(class_id_from_name("probe.probeclass", &found), kOk);  // names ignore case
    EXPECT_EQ(found, entry().clsid);
    // Finding the library takes two steps, name to identifier and identifier to path, and the
    // creation cases further down break this chain at one point after another.
    std::string path;
    EXPECT_EQ(library_of_class(found, &path), kOk);
    EXPECT_EQ(path, "/opt/probe/Probe.ocx");
}

TEST_F(ComRegistry, RegisteringTwiceChangesNothingAndUnregisteringRemovesExactlyIt) {
    // Entries of others under the same containers survive.
    reg::set_text(reg::Root::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}", "",
                  "other");
    reg::set_text(reg::Root::ClassesRoot, ".kvo", "", "KVO FILE");
    // Comparing the serialized root before and after shows both kinds of mistake at once, a key
    // left behind and a foreign key removed.
    const std::string before = classes_root();

    ASSERT_EQ(register_class(entry()), kOk);
    const std::string once = classes_root();
    ASSERT_EQ(register_class(entry()), kOk);
    // A second registration must end in the same state, so an installer may repeat it without
    // unregistering first.
    EXPECT_EQ(classes_root(), once);

    ASSERT_EQ(unregister_class(entry()), kOk);
    EXPECT_EQ(classes_root(), before);
    // Unregistering what is gone is no failure.
    EXPECT_EQ(unregister_class(entry()), kOk);
    EXPECT_EQ(classes_root(), before);
}

// Removing the last entry under CLSID or TypeLib also removes the container itself. The last two
// checks rely on a root that held neither key when the case began.
TEST_F(ComRegistry, UnregisteringLeavesEmptyContainersNowhere) {
    const std::string before = classes_root();
    ASSERT_EQ(register_class(entry()), kOk);
    ASSERT_EQ(unregister_class(entry()), kOk);
    EXPECT_EQ(classes_root(), before);
    EXPECT_FALSE(reg::key_exists(reg::Root::ClassesRoot, "CLSID"));
    EXPECT_FALSE(reg::key_exists(reg::Root::ClassesRoot, "TypeLib"));
}

TEST_F(ComRegistry, AClassNameTakenOverByAnotherClassStays) {
    ASSERT_EQ(register_class(entry()), kOk);
    ClassRegistration other = entry();
    other.clsid = make_guid("{99999999-2222-3333-4444-555555555555}");
    // The type library is optional, and a class without one still registers.
    other.type_library.reset();
    ASSERT_EQ(register_class(other), kOk);  // the name now names the other class

    // The first class's own key goes, but the name now leads to another identifier and therefore
    // stays. Removing it by name alone would cut off the class that took it over.
    ASSERT_EQ(unregister_class(entry()), kOk);
    Guid found;
    EXPECT_EQ(class_id_from_name("Probe.ProbeClass", &found), kOk);
    EXPECT_EQ(found, other.clsid);
    EXPECT_FALSE(reg::key_exists(reg::Root::ClassesRoot,
                                 "CLSID\\{11111111-2222-3333-4444-555555555555}"));
}

// The name and the version become parts of key paths, so a separator inside them would reach a
// different key. The library path has to be absolute, since a relative one would depend on the
// current directory of the process that loads it.
TEST_F(ComRegistry, RefusesEntriesThatWouldNameOtherKeys) {
    const std::string before = classes_root();
    struct Case {
        const char* what;
        ClassRegistration e;
    };
    std::vector<Case> cases;
    ClassRegistration e = entry();
    e.class_name = "";
    cases.push_back({"empty name", e});
    e = entry();
    e.class_name = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    cases.push_back({"name with a separator", e});
    e = entry();
    e.class_name = "a/b";
    cases.push_back({"name with a slash", e});
    e = entry();
    e.library_path = "Probe.ocx";
    cases.push_back({"relative library path", e});
    e = entry();
    e.type_library_version = "1.0\\..";
    cases.push_back({"version with a separator", e});
    for (const Case& c : cases) {
        EXPECT_EQ(register_class(c.e), kInvalidArgument) << c.what;
        // The root must be unchanged after each refusal, which means all fields are checked before
        // the first key is written.
        EXPECT_EQ(classes_root(), before) << c.what;
    }
}

TEST_F(ComRegistry, CreationFailsCleanlyWithAnErrorResult) {
    const Guid probe = entry().clsid;
    const std::string cls = "CLSID\\" + to_string(probe);
    // The address of a function in the platform library leads to a real library file. It can be
    // loaded but lacks the entry that creation looks for, which is what the last case needs.
    const std::string platform_library = module_path(reinterpret_cast<const void*>(&register_class));
    ASSERT_FALSE(platform_library.empty());
    ASSERT_EQ(platform_library.front(), '/');

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;  // key, default value
        const char* name;
        Result expected;
    };
    // The cases follow creation step by step: the name, its identifier, the library path, loading
    // the file and finding the entry. Each supplies just enough keys to get past the earlier
    // steps, so the expected result shows which step failed. A name with a separator is refused as
    // a name even though the key it spells exists.
    const std::vector<Case> cases = {
        {"unregistered name", {}, "Nobody.Nothing", kClassNotRegistered},
        {"empty name", {}, "", kInvalidClassString},
        {"name with a separator", {{"CLSID", "x"}}, "CLSID\\x", kInvalidClassString},
        {"malformed identifier", {{"Probe.Bad\\CLSID", "{nope}"}}, "Probe.Bad", kInvalidClassString},
        {"class without library", {{"Probe.X\\CLSID", to_string(probe)}}, "Probe.X",
         kClassNotRegistered},
        {"relative library path",
         {{"Probe.X\\CLSID", to_string(probe)}, {cls + "\\InprocServer32", "Probe.ocx"}}, "Probe.X",
         kLibraryNotLoaded},
        {"missing library file",
         {{"Probe.X\\CLSID", to_string(probe)},
          {cls + "\\InprocServer32", "/nonexistent/Probe.ocx"}},
         "Probe.X", kLibraryNotLoaded},
        {"library without the entry",
         {{"Probe.X\\CLSID", to_string(probe)}, {cls + "\\InprocServer32", platform_library}},
         "Probe.X", kEntryNotFound},
    };
    for (const Case& c : cases) {
        // Several cases write the same Probe.X keys, so each starts from an empty root; otherwise
        // a path left by one would change the result of the next. The fixture brings back the real
        // content at the end.
        reg::update(reg::Root::ClassesRoot, [](reg::Key& root) { root = reg::Key(); });
        for (const auto& [key, value] : c.keys) reg::set_text(reg::Root::ClassesRoot, key, "", value);
        // The variable starts with its own address, which is surely not null, so finding null
        // afterwards proves that the failing call cleared it.
        void* out = reinterpret_cast<void*>(&out);  // must come back null
        EXPECT_EQ(create_instance_by_name(c.name, kIidUnknown, &out), c.expected) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    // A null result pointer is reported ahead of the unregistered name, since there is nowhere to
    // put an object.
    EXPECT_EQ(create_instance_by_name("Nobody.Nothing", kIidUnknown, nullptr), kInvalidPointer);
}

TEST(ComModule, PathOfTheLibraryHoldingAnAddressIsAbsolute) {
    const std::string path = module_path(reinterpret_cast<const void*>(&register_class));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // This holds only while the platform code is built as a shared library of that name; linked
    // into the test program, the path would be that of the program.
    EXPECT_NE(path.find("libplatform.so"), std::string::npos) << path;
    // An address that belongs to no library gives an empty string instead of an error, so callers
    // must test for it before using the path.
    EXPECT_EQ(module_path(nullptr), "");
}

}  // namespace
