#pragma once
// Picture_control: wraps a bitmap as a picture object and writes a picture
// object as an image file of a named type. It keeps no state.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/handles.h"

namespace editor {

// A picture object: it owns its bitmap and deletes it when it goes. Empty
// (no bitmap) when default-made or moved from.
class PictureObject {
public:
    PictureObject() = default;
    explicit PictureObject(platform::Handle bitmap) : bitmap_(bitmap) {}
    ~PictureObject();
    PictureObject(PictureObject&& other) noexcept;
    PictureObject& operator=(PictureObject&& other) noexcept;
    PictureObject(const PictureObject&) = delete;
    PictureObject& operator=(const PictureObject&) = delete;

    platform::Handle Handle() const { return bitmap_; }
    explicit operator bool() const { return bitmap_ != platform::kNoHandle; }

private:
    platform::Handle bitmap_ = platform::kNoHandle;
};

class Picture_control {
public:
    // A picture object that owns hBmp. Palettes are not used: hPal is 0.
    PictureObject CreateBitmapPicture(platform::Handle hBmp, platform::Handle hPal);

    // Writes Pict to filename as PicType says, compared exactly: ".jpg"
    // (JPEG of the quality Quality, 0..100), ".png", ".gif", ".tiff" (colour
    // depth TIFF_ColorDepth 24, compression TIFF_Compression 6: none) or
    // ".bmp" (24 bits a pixel). The name is used as it is; no extension is
    // added. The hourglass pointer shows meanwhile. Any failure (an unknown
    // type, other TIFF parameters, an empty picture, an encoder failure, a
    // file that cannot be written) writes nothing under filename, leaves an
    // old file there as it was, shows the error box and gives false; true
    // when the file was written.
    bool Save_Pic(const PictureObject& Pict, const std::string& filename, const std::string& PicType,
                  int32_t Quality, int32_t TIFF_ColorDepth, int32_t TIFF_Compression);

    // The error box's text for an error number and description.
    static std::string ErrorText(int32_t number, const std::string& description);
    // The error box's title.
    static constexpr const char* kErrorTitle = "错误";

    // Tests see the error box instead of it being shown: called with the
    // title and the text. An empty function shows the box again.
    using ErrorBoxShower = std::function<void(const std::string& title, const std::string& text)>;
    static void SetErrorBoxForTests(ErrorBoxShower shower);
};

}  // namespace editor
