// The library as a host meets it: registered through its own entry (on a worker
// thread, as the setup program does), created by its class name, driven only by
// dispatch identifier, unregistered again.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "letrivon_fixture.h"
#include "platform/com.h"
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/recording.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/window.h"
#include "textentry/Letrivon_ids.h"

namespace {

using namespace platform::com;
using namespace textentry;
namespace reg = platform::registry;
using platform::host::ControlHost;

// Tests the built library through its exported entries, its registration and its dispatch
// identifiers, without touching the control's C++ class. The first fixture looks up the entries
// and keeps a copy of the class registry; the second registers the library, creates the control by
// name under a form and records its events. The order matters: registration comes before creation,
// and teardown destroys the control before the form and unregisters last. Since the registry is
// shared by the whole process, a test is expected to leave it as it was found.
const std::string kOcx = LETRIVON_OCX_PATH;

// Casts the exported symbol to the given function type without any check, so Entry has to match
// the real signature. A name the library does not export comes back as null, which the tests below
// compare against.
template <class Entry>
Entry entry_point(const char* name) {
    const platform::system::Library lib = platform::system::Library::load(kOcx);
    return reinterpret_cast<Entry>(lib.procedure(name));
}

Result on_worker_thread(RegisterServerEntry entry) {
    // Starts as a failure, so a call that never stored its result cannot pass for success.
    Result r = kUnexpected;
    std::thread worker([&] { r = entry(); });
    // The lambda writes r on the other thread; joining first makes the read below well defined.
    worker.join();
    return r;
}

// Turns the whole classes root into one string, so two states of the registry can be compared with
// a plain equality.
std::string classes_root() { return reg::serialize(reg::snapshot(reg::Root::ClassesRoot)); }

class LetrivonServer : public ::testing::Test {
protected:
    void SetUp() override {
        platform::screen::set_dots_per_inch_for_tests(96);
        // Taken before anything is registered, so it is the state that unregistering has to bring
        // back.
        before = classes_root();
        register_entry = entry_point<RegisterServerEntry>(kRegisterServerName);
        unregister_entry = entry_point<RegisterServerEntry>(kUnregisterServerName);
        can_unload = entry_point<CanUnloadNowEntry>(kCanUnloadNowName);
        ASSERT_NE(register_entry, nullptr);
        ASSERT_NE(unregister_entry, nullptr);
        ASSERT_NE(can_unload, nullptr);
    }
    void TearDown() override {
        // Runs whether or not the test registered or already unregistered the library, so no
        // registration leaks into the next test.
        unregister_entry();
        platform::screen::set_dots_per_inch_for_tests(0);
    }

    std::string before;
    RegisterServerEntry register_entry = nullptr;
    RegisterServerEntry unregister_entry = nullptr;
    CanUnloadNowEntry can_unload = nullptr;
};

TEST_F(LetrivonServer, TheLibraryIsLetrivonOcxWithTheFourEntries) {
    EXPECT_EQ(kOcx.substr(kOcx.rfind('/') + 1), "Letrivon.ocx");
    // SetUp has already required the other three entries, which leaves this one to check.
    EXPECT_NE(entry_point<GetClassObjectEntry>(kGetClassObjectName), nullptr);
    // The text class and the geometry inside stay private to the library.
    EXPECT_EQ(entry_point<void*>("_ZN8document8Map_Word8DRmpWORDEv"), nullptr);
}

TEST_F(LetrivonServer, RegistersOnAWorkerThreadTwiceHarmlesslyAndUnregistersExactly) {
    ASSERT_EQ(on_worker_thread(register_entry), kOk);
    Guid clsid;
    // Both lookups go through what was just registered: first from class name to identifier, then
    // from identifier to library path.
    ASSERT_EQ(class_id_from_name(kLetrivonClassName, &clsid), kOk);
    EXPECT_EQ(clsid, kClsidLetrivonCont);
    std::string path;
    ASSERT_EQ(library_of_class(clsid, &path), kOk);
    EXPECT_EQ(path, platform::system::Library::load(kOcx).path());
    // An absolute path lets the class be found whatever the current directory of the host is.
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(reg::get_text(reg::Root::ClassesRoot,
                            "TypeLib\\" + to_string(kLibidLetrivon) + "\\1.0", ""),
              "Letrivon");

    const std::string once = classes_root();
    ASSERT_EQ(on_worker_thread(register_entry), kOk);
    // A second registration writes the same entries again and adds none.
    EXPECT_EQ(classes_root(), once);

    ASSERT_EQ(on_worker_thread(unregister_entry), kOk);
    // One unregistration is enough after two registrations: they are not counted, and nothing is
    // left behind.
    EXPECT_EQ(classes_root(), before);
}

TEST_F(LetrivonServer, TheFactoryServesOnlyItsClassAndOnlyOnTheApplicationThread) {
    auto get_class_object = entry_point<GetClassObjectEntry>(kGetClassObjectName);
    Ref<ClassFactory> factory;
    const Guid other = make_guid("{00000000-0000-0000-0000-0000000000AA}");
    // A refused class leaves factory empty, so the same variable can take the real factory next.
    EXPECT_EQ(get_class_object(&other, &kIidClassFactory, factory.put()), kClassNotAvailable);
    EXPECT_FALSE(factory);
    ASSERT_EQ(get_class_object(&kClsidLetrivonCont, &kIidClassFactory, factory.put()), kOk);
    ASSERT_TRUE(factory);

    Ref<Unknown> object;
    // A non-null outer object asks for aggregation. The factory stands in for it, since the call
    // is refused whatever object is passed.
    Unknown* outer = factory.get();
    EXPECT_EQ(factory->create_instance(outer, kIidUnknown, object.put()), kNoAggregation);
    // Starts as success, so the kWrongThread expected below can only come from the call itself.
    Result onWorker = kOk;
    std::thread worker([&] {
        void* out = nullptr;
        onWorker = factory->create_instance(nullptr, kIidUnknown, &out);
    });
    worker.join();
    EXPECT_EQ(onWorker, kWrongThread);

    // The factory is still held here, yet the library may be unloaded: what keeps it loaded is a
    // living control or a server lock, not a factory reference.
    EXPECT_EQ(can_unload(), kOk);
    ASSERT_EQ(factory->create_instance(nullptr, kIidLetrivonCont, object.put()), kOk);
    EXPECT_EQ(can_unload(), kFalse);
    Ref<Unknown> none;
    // Asking for an unknown interface fails and must not leave an extra reference, or the reset
    // below would not free the object.
    EXPECT_EQ(query(object.get(), make_guid("{00000000-0000-0000-0000-0000000000BB}"), &none),
              kNoInterface);
    // Drops the last reference, so the control is gone and the library can be unloaded again.
    object.reset();
    EXPECT_EQ(can_unload(), kOk);
    // A lock keeps the library loaded with no control alive, and has to be paired with an unlock.
    factory->lock_server(true);
    EXPECT_EQ(can_unload(), kFalse);
    factory->lock_server(false);
    EXPECT_EQ(can_unload(), kOk);
}

// A host form with a picture, the control created by class name under it.
class LetrivonHosted : public LetrivonServer {
protected:
    void SetUp() override {
        LetrivonServer::SetUp();
        // Creating the control by class name needs the registry entries, so this comes before
        // host.create().
        ASSERT_EQ(register_entry(), kOk);
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
        picture = new QWidget(form.get());
        picture->setGeometry(0, 0, 300, 200);
        hwnd = platform::window::register_widget(picture);
        dc = platform::gdi::create_recording_dc();
        ASSERT_EQ(host.create(kLetrivonClassName, form.get(), 96, 112), kOk);
        host.set_event_handler([this](DispId event, std::span<Value> args) {
            Event e;
            e.id = event;
            e.args = args.size();
            // The values are read only when the arguments have the expected shape, with the first
            // and the last passed by reference. Otherwise X, Y and Getstr keep their defaults and
            // the test's comparisons fail.
            if (args.size() == 3 && args[0].by_reference() && args[2].by_reference()) {
                e.X = args[0].as_int32();
                e.Y = args[1].as_int32();
                e.Getstr = args[2].as_string();
            }
            // The control's properties are still readable inside the handler.
            host.get_string(DispTtext, &e.Ttext);
            host.get_int32(DispTx, &e.Tx);
            events.push_back(e);
        });
        form->show();
        QApplication::processEvents();
    }
    // The control goes first, while its parent form still exists, and the base unregisters the
    // library last. Tests that destroyed the host or the form themselves come through here again,
    // so both steps have to bear repeating.
    void TearDown() override {
        host.destroy();
        const platform::Handle left = platform::gdi::close_recording(dc);
        if (left) platform::gdi::delete_metafile(left);
        form.reset();
        LetrivonServer::TearDown();
    }

    // Finds the box by its object name, as the tests hold no C++ pointer to the control. Null once
    // the control has no window.
    QLineEdit* text_box() const {
        return host.window() ? host.window()->findChild<QLineEdit*>("mText") : nullptr;
    }

    struct Event {
        DispId id = 0;
        size_t args = 0;
        // Tx starts at -1, so a property read that failed inside the handler differs from one that
        // returned 0.
        int32_t X = 0, Y = 0, Tx = -1;
        std::string Getstr, Ttext;
    };

    std::unique_ptr<QWidget> form;
    QWidget* picture = nullptr;
    platform::Handle hwnd = 0;
    platform::Handle dc = 0;
    ControlHost host;
    std::vector<Event> events;
};

TEST_F(LetrivonHosted, TheWindowSitsUnderTheHostForm) {
    QWidget* w = host.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), form.get());
    EXPECT_EQ(w->pos(), QPoint(96, 112));
    EXPECT_EQ(w->size(), QSize(17, 17));
    EXPECT_NE(text_box(), nullptr);
    // Destroying the host takes the box out of the form at once, with no event processing in
    // between.
    host.destroy();
    EXPECT_EQ(form->findChild<QLineEdit*>("mText"), nullptr);
}

TEST_F(LetrivonHosted, PropertiesReadBackWhatWasWritten) {
    struct IntCase {
        DispId id;
        int32_t value;
    };
    const IntCase ints[] = {{DispTsize, 12}, {DispTcolor, 0x00FF00}, {DispTy, 40},
                            {DispTx, 50},    {DispPicHdc, dc},       {DispmPicWdc, hwnd}};
    for (const IntCase& c : ints) {
        // Starts at -1, so a getter that reports success without writing a value is noticed.
        int32_t v = -1;
        EXPECT_EQ(host.get_int32(c.id, &v), kOk);
        EXPECT_EQ(v, 0) << std::hex << c.id;  // after creation
        EXPECT_EQ(host.put(c.id, Value(c.value)), kOk);
        EXPECT_EQ(host.get_int32(c.id, &v), kOk);
        EXPECT_EQ(v, c.value) << std::hex << c.id;
    }
    for (DispId id : {DispTfacena, DispTtext}) {
        // Not empty at first, for the same reason as the -1 above.
        std::string s = "x";
        EXPECT_EQ(host.get_string(id, &s), kOk);
        EXPECT_EQ(s, "");
        EXPECT_EQ(host.put(id, Value("宋体")), kOk);
        EXPECT_EQ(host.get_string(id, &s), kOk);
        EXPECT_EQ(s, "宋体");
    }
    int32_t byRef = 33;
    // A value holding a reference is accepted for a plain integer property: the number behind the
    // reference is stored.
    EXPECT_EQ(host.put(DispTsize, Value::ref(byRef)), kOk);
    int32_t v = 0;
    EXPECT_EQ(host.get_int32(DispTsize, &v), kOk);
    EXPECT_EQ(v, 33);
}

TEST_F(LetrivonHosted, BadCallsAreErrorResults) {
    Value v;
    Value two[2] = {Value(1), Value(2)};
    Value one[1] = {Value(1)};
    // The raw interface is needed for wrong argument counts, since host.put() and host.get() pass
    // a fixed number.
    Dispatch* d = host.dispatch();
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* what;
        Result result;
        Result expected;
    };
    // The calls run while this table is being built, so by the time of the loop they have all been
    // made and their effect on the properties can be checked once.
    const Case cases[] = {
        {"unknown member", host.put(0x68030099, Value(1)), kMemberNotFound},
        {"unknown method", host.call(0x60030011), kMemberNotFound},
        {"string into an integer", host.put(DispTsize, Value("12")), kTypeMismatch},
        {"integer into a string", host.put(DispTfacena, Value(12)), kTypeMismatch},
        {"empty value", host.put(DispTx, Value()), kTypeMismatch},
        {"put without value", d->invoke(DispTx, InvokeKind::PropertyPut, {}, nullptr),
         kBadArgumentCount},
        {"put of two values", d->invoke(DispTx, InvokeKind::PropertyPut, two, nullptr),
         kBadArgumentCount},
        {"get with an argument", d->invoke(DispTx, InvokeKind::PropertyGet, one, &v),
         kBadArgumentCount},
        {"get without a result", d->invoke(DispTx, InvokeKind::PropertyGet, {}, nullptr),
         kInvalidPointer},
        {"method with an argument", host.call(DispReadyIn, one), kBadArgumentCount},
        {"method read as a property", host.get(DispReadyIn, &v), kMemberNotFound},
        {"property called as a method", host.call(DispTx), kMemberNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    int32_t tsize = -1;
    // The string "12" was refused rather than converted, so Tsize still has its starting value.
    EXPECT_EQ(host.get_int32(DispTsize, &tsize), kOk);
    EXPECT_EQ(tsize, 0);  // nothing was changed by a bad call
    std::string s;
    // Reading does not convert either: an integer property is not handed out as text.
    EXPECT_EQ(host.get_string(DispTsize, &s), kTypeMismatch);
}

TEST_F(LetrivonHosted, TypingEndsWithWorkEndWhileThePropertiesAreStillSet) {
    EXPECT_EQ(host.put(DispPicHdc, Value(dc)), kOk);
    EXPECT_EQ(host.put(DispmPicWdc, Value(hwnd)), kOk);
    EXPECT_EQ(host.put(DispTx, Value(50)), kOk);
    EXPECT_EQ(host.put(DispTy, Value(40)), kOk);
    EXPECT_EQ(host.put(DispTcolor, Value(0x0000FF)), kOk);
    EXPECT_EQ(host.put(DispTfacena, Value("宋体")), kOk);
    EXPECT_EQ(host.put(DispTsize, Value(12)), kOk);
    // ReadyIn comes after the settings and keeps them, so the host does not have to write them
    // again.
    EXPECT_EQ(host.call(DispReadyIn), kOk);

    QLineEdit* box = text_box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    // The space is dropped on the way in, so two characters remain. The test waits for no tick, so
    // Return itself has to pick up the text.
    letrivon_test::type_keys(box, QString::fromUtf8("图 a"));
    QTest::keyClick(box, Qt::Key_Return);

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, kDispWorkEnd);
    EXPECT_EQ(events[0].args, 3u);
    EXPECT_EQ(events[0].X, 50);
    EXPECT_EQ(events[0].Y, 40);
    EXPECT_EQ(events[0].Getstr, "图a");
    // Ttext and Tx were read back through the dispatch interface during the event, so they show
    // the state before clearing.
    EXPECT_EQ(events[0].Ttext, "图a");
    EXPECT_EQ(events[0].Tx, 50);

    // Drawn on the host's context through the text class: the two characters.
    const platform::Handle mf = platform::gdi::close_recording(dc);
    // Closing the recording used up the old context. A new one takes its place, so that TearDown
    // has something to close.
    dc = platform::gdi::create_recording_dc();
    ASSERT_NE(mf, 0);
    std::vector<platform::Point> at;
    for (const auto& c : platform::gdi::metafile_commands(mf, true))
        if (c.kind == platform::gdi::CommandKind::TextOut) at.push_back(c.points.at(0));
    platform::gdi::delete_metafile(mf);
    // The first character is double-byte and 16 pixels wide at size 12 and 96 dots per inch, so
    // the 'a' starts at 50 + 16 = 66.
    EXPECT_EQ(at, (std::vector<platform::Point>{{50, 40}, {66, 40}}));

    std::string text = "x";
    int32_t n = -1;
    EXPECT_EQ(host.get_string(DispTtext, &text), kOk);
    EXPECT_EQ(text, "");
    for (DispId id : {DispTx, DispTy, DispTsize, DispPicHdc, DispmPicWdc}) {
        EXPECT_EQ(host.get_int32(id, &n), kOk);
        EXPECT_EQ(n, 0) << std::hex << id;
    }
    EXPECT_FALSE(box->isEnabled());
}

TEST_F(LetrivonHosted, EndLetrivonAbandonsWithoutAnEvent) {
    EXPECT_EQ(host.put(DispTx, Value(50)), kOk);
    EXPECT_EQ(host.call(DispReadyIn), kOk);
    letrivon_test::type_keys(text_box(), "ab");
    EXPECT_EQ(host.call(DispEndLetrivon), kOk);
    // Typing was abandoned, so Return finds an idle control and must not raise the event for the
    // text typed before.
    QTest::keyClick(text_box(), Qt::Key_Return);
    EXPECT_TRUE(events.empty());
    int32_t tx = -1;
    EXPECT_EQ(host.get_int32(DispTx, &tx), kOk);
    // Back to 0 from the 50 written above: abandoning clears the settings as well as the text.
    EXPECT_EQ(tx, 0);
}

TEST_F(LetrivonHosted, AHandlerThatEndsTheHostingDoesNotPullTheGroundAway) {
    // The host lets go of the control while the control is still inside its own Enter handling.
    // The object has to outlive the handler's return, because it still clears itself afterwards.
    host.set_event_handler([this](DispId, std::span<Value>) { host.destroy(); });
    EXPECT_EQ(host.call(DispReadyIn), kOk);
    QLineEdit* box = text_box();
    letrivon_test::type_keys(box, "ab");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(host.created());
    QApplication::processEvents();
    // processEvents() leaves deferred deletions pending, so they are delivered by hand. Without
    // this a control waiting for deletion could still count as alive below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(can_unload(), kOk);
}

TEST_F(LetrivonHosted, AHostFormDestroyedFirstLeavesACallableControl) {
    EXPECT_EQ(host.call(DispReadyIn), kOk);
    // Qt deletes child widgets with their parent, while the control object lives on through the
    // host's reference.
    form.reset();  // takes the control's window with it
    EXPECT_EQ(host.window(), nullptr);
    EXPECT_EQ(host.put(DispTx, Value(5)), kOk);
    EXPECT_EQ(host.call(DispEndLetrivon), kOk);
    // Starting to type without a window still has to succeed, so these methods cannot assume that
    // the box exists.
    EXPECT_EQ(host.call(DispReadyIn), kOk);
    EXPECT_EQ(host.call(DispReadyOut), kOk);
    host.destroy();
    // Releasing the control after its window is gone still brings the count of living objects back
    // to zero.
    EXPECT_EQ(can_unload(), kOk);
}

TEST_F(LetrivonHosted, OnceUnregisteredTheClassCannotBeCreated) {
    // The control made in SetUp is released first, so that the registration is the one thing under
    // test.
    host.destroy();
    ASSERT_EQ(unregister_entry(), kOk);
    ControlHost again;
    EXPECT_EQ(again.create(kLetrivonClassName, form.get()), kClassNotRegistered);
    EXPECT_FALSE(again.created());
    Ref<Unknown> object;
    // Creation by identifier skips the name lookup and has to fail in the same way, leaving object
    // empty.
    EXPECT_EQ(create_instance(kClsidLetrivonCont, kIidUnknown, object.put()), kClassNotRegistered);
    EXPECT_FALSE(object);
    EXPECT_EQ(classes_root(), before);
}

}  // namespace
