// Identifiers of the workbook-global records that have no class of their own: the globals
// reader keeps them as bytes (Biff, OptionalBiff) or reads them in place. A record with a class
// carries its identifier there, as `kId` (Bof::kId, CodePage::kId, SST<C>::kId, ...).
#pragma once

#include <cstdint>

namespace korvo {
namespace GlobalRecordId {

inline constexpr uint16_t kExternCount = 0x0016;  // BIFF5 only; not carried into BIFF8
inline constexpr uint16_t kExternName = 0x0023;
inline constexpr uint16_t kFilePass = 0x002F;
inline constexpr uint16_t kXct = 0x0059;
inline constexpr uint16_t kCrn = 0x005A;
inline constexpr uint16_t kFileSharing = 0x005B;
inline constexpr uint16_t kWriteAccess = 0x005C;
inline constexpr uint16_t kTemplate = 0x0060;
inline constexpr uint16_t kWriteProtect = 0x0086;
inline constexpr uint16_t kObProj = 0x00D3;
inline constexpr uint16_t kInterfaceEnd = 0x00E2;
inline constexpr uint16_t kCodeName = 0x01BA;
inline constexpr uint16_t kObNoMacros = 0x01BD;
inline constexpr uint16_t kExcel9File = 0x01C0;
inline constexpr uint16_t kXFCRC = 0x087C;
inline constexpr uint16_t kXFExt = 0x087D;
inline constexpr uint16_t kCompat12 = 0x088C;
inline constexpr uint16_t kTableStyles = 0x088E;
inline constexpr uint16_t kTheme = 0x0896;
inline constexpr uint16_t kMTRSettings = 0x089A;
inline constexpr uint16_t kCompressPictures = 0x089B;
inline constexpr uint16_t kForceFullCalculation = 0x08A3;
inline constexpr uint16_t kClrtClient = 0x105C;

}  // namespace GlobalRecordId
}  // namespace korvo
