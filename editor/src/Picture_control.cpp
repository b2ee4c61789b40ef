// Picture objects and the writing of picture files.
#include "editor/Picture_control.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <utility>

#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/picture_file.h"

namespace editor {

namespace {

// Wraps a bitmap handle in an owning object and writes it to a picture file. Save_Pic picks the
// format from the type text, encodes the bitmap in memory and then replaces the target file. A
// failure at one of these steps becomes a SaveError with a number and a description, which
// Save_Pic turns into one error box and a false result. The box goes through a replaceable
// function kept in the static below, or through a Qt message box when none is set.
Picture_control::ErrorBoxShower& ErrorBox() {
    static Picture_control::ErrorBoxShower shower;
    return shower;
}

// The error numbers and descriptions the error box reports.
constexpr int32_t kBadArgument = 5;
constexpr const char* kBadArgumentText = "无效的过程调用或参数";
constexpr int32_t kBadPicture = 481;
constexpr const char* kBadPictureText = "无效图片";
constexpr int32_t kFileAccess = 75;
constexpr const char* kFileAccessText = "路径/文件访问错误";

struct SaveError {
    int32_t number;
    std::string description;
};

// The hourglass while a picture is written; the default pointer again however
// the writing ends.
class HourglassPointer {
public:
    // The override is skipped without an application object, so Save_Pic can run without a
    // QApplication. Qt stacks override cursors, so each one set here needs the matching restore in
    // the destructor.
    HourglassPointer() {
        if (qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~HourglassPointer() {
        if (qApp) QApplication::restoreOverrideCursor();
    }
    // A copy would restore the pointer a second time.
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;
};

// Maps the type text to an encoder format. The match is exact: lower case with the leading dot, so
// ".JPG" or "png" throws as a bad argument.
platform::picture::Format FormatOf(const std::string& PicType, int32_t Quality, int32_t TIFF_ColorDepth,
                                   int32_t TIFF_Compression) {
    using platform::picture::Format;
    if (PicType == ".jpg") {
        // Quality is checked for JPEG alone; the other types accept whatever value comes in. Both
        // 0 and 100 are allowed.
        if (Quality < 0 || Quality > 100)
            throw SaveError{kBadArgument, kBadArgumentText + std::string("（JPEG 质量 ") + std::to_string(Quality) + "）"};
        return Format::Jpeg;
    }
    if (PicType == ".png") return Format::Png;
    if (PicType == ".gif") return Format::Gif;
    if (PicType == ".bmp") return Format::Bmp;
    if (PicType == ".tiff") {
        // TIFF takes just this one pair of settings; another depth or compression is refused
        // rather than replaced.
        if (TIFF_ColorDepth != 24 || TIFF_Compression != 6)
            throw SaveError{kBadArgument, kBadArgumentText + std::string("（TIFF 参数）")};
        return Format::Tiff;
    }
    throw SaveError{kBadArgument, kBadArgumentText + std::string("（") + PicType + "）"};
}

void ShowErrorBox(const std::string& text) {
    if (ErrorBox()) {
        ErrorBox()(Picture_control::kErrorTitle, text);
        return;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromUtf8(Picture_control::kErrorTitle));
    box.setText(QString::fromStdString(text));
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace

// The object owns its bitmap and deletes it once; an empty or moved-from object holds kNoHandle
// and deletes nothing.
PictureObject::~PictureObject() {
    if (bitmap_ != platform::kNoHandle) platform::gdi::delete_object(bitmap_);
}

PictureObject::PictureObject(PictureObject&& other) noexcept : bitmap_(std::exchange(other.bitmap_, platform::kNoHandle)) {}

PictureObject& PictureObject::operator=(PictureObject&& other) noexcept {
    if (this != &other) {
        // The bitmap held so far is deleted before the new one is taken, or its handle would leak.
        // The self test above keeps a self-move from deleting the bitmap it is about to keep.
        if (bitmap_ != platform::kNoHandle) platform::gdi::delete_object(bitmap_);
        bitmap_ = std::exchange(other.bitmap_, platform::kNoHandle);
    }
    return *this;
}

// The returned object takes over hBmp and deletes it at its end, so the caller must not delete it
// as well. The palette is ignored.
PictureObject Picture_control::CreateBitmapPicture(platform::Handle hBmp, platform::Handle /*hPal*/) {
    return PictureObject(hBmp);
}

bool Picture_control::Save_Pic(const PictureObject& Pict, const std::string& filename, const std::string& PicType,
                               int32_t Quality, int32_t TIFF_ColorDepth, int32_t TIFF_Compression) {
    std::string text;
    {
        // This scope ends before the box is shown, on success and failure alike, so the destructor
        // restores the pointer in time.
        HourglassPointer hourglass;
        try {
            const platform::picture::Format format = FormatOf(PicType, Quality, TIFF_ColorDepth, TIFF_Compression);
            if (!Pict) throw SaveError{kBadPicture, kBadPictureText};
            std::string bytes;
            try {
                // The whole picture is encoded before the file is touched, so an encoding failure
                // leaves an existing file as it was.
                bytes = platform::picture::encode_bitmap(Pict.Handle(), format, Quality);
            } catch (const std::exception& e) {
                throw SaveError{kBadPicture, kBadPictureText + std::string("（") + e.what() + "）"};
            }
            try {
                platform::files::write_file_replacing(filename, bytes);
            } catch (const std::exception& e) {
                throw SaveError{kFileAccess, kFileAccessText + std::string("（") + e.what() + "）"};
            }
            return true;
        } catch (const SaveError& e) {
            text = ErrorText(e.number, e.description);
        }
    }
    // The pointer is back to the default before the box shows.
    ShowErrorBox(text);
    return false;
}

std::string Picture_control::ErrorText(int32_t number, const std::string& description) {
    return "在保存图片的过程中发生错误:\r\n\r\n错误号:  " + std::to_string(number) + "\r\n错误描述:  " + description;
}

// An empty function brings the Qt message box back.
void Picture_control::SetErrorBoxForTests(ErrorBoxShower shower) { ErrorBox() = std::move(shower); }

}  // namespace editor
