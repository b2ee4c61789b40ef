#pragma once
// The fixed face of the text entry control: its class name, its identifiers and
// the dispatch identifiers of its members and event. A host includes only this
// header and drives the control through the component layer, never by linking
// the library.
#include "platform/com.h"

namespace textentry {

inline constexpr const char* kLetrivonClassName = "Letrivon.LetrivonCont";
inline constexpr const char* kLetrivonFileName = "Letrivon.ocx";

// Class LetrivonCont, its default interface _LetrivonCont, its event interface
// __LetrivonCont and the library's type library.
inline constexpr platform::com::Guid kClsidLetrivonCont =
    platform::com::make_guid("{84F644E0-8AE4-44F2-B3F7-FD0EB13FC48C}");
inline constexpr platform::com::Guid kIidLetrivonCont =
    platform::com::make_guid("{3DDBCC63-DC9D-4E79-84CB-E75FAB721567}");
inline constexpr platform::com::Guid kIidLetrivonContEvents =
    platform::com::make_guid("{2C487552-BD92-43A6-81A8-D09D40C85E73}");
inline constexpr platform::com::Guid kLibidLetrivon =
    platform::com::make_guid("{AA2009AB-5ECC-45EA-A9FD-BFD930EC2EB2}");

// Members of _LetrivonCont.
enum LetrivonDispId : platform::com::DispId {
    DispTsize = 0x68030000,
    DispTfacena = 0x68030001,
    DispTcolor = 0x68030002,
    DispTy = 0x68030003,
    DispTx = 0x68030004,
    DispTtext = 0x68030005,
    DispPicHdc = 0x68030006,
    DispmPicWdc = 0x68030007,
    DispEndLetrivon = 0x60030009,
    DispReadyIn = 0x6003000F,
    DispReadyOut = 0x60030010,
};

// Event of __LetrivonCont: WorkEnd(X, Y, Getstr), all three by reference.
inline constexpr platform::com::DispId kDispWorkEnd = 1;

}  // namespace textentry
