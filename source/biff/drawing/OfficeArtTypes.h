// The record types of the OfficeArt records the drawing layer models, named once. Every OfficeArt
// record type is 0xF000 or above (`kLowest`); types with no name here are kept as unknown
// records.
#pragma once

#include <cstdint>

namespace korvo {
namespace OfficeArtType {

inline constexpr uint16_t kLowest = 0xF000;

inline constexpr uint16_t kDggContainer = 0xF000;
inline constexpr uint16_t kBStoreContainer = 0xF001;
inline constexpr uint16_t kDgContainer = 0xF002;
inline constexpr uint16_t kSpgrContainer = 0xF003;
inline constexpr uint16_t kSpContainer = 0xF004;
inline constexpr uint16_t kSolverContainer = 0xF005;
inline constexpr uint16_t kFDGGBlock = 0xF006;
inline constexpr uint16_t kFBSE = 0xF007;
inline constexpr uint16_t kFDG = 0xF008;
inline constexpr uint16_t kFSPGR = 0xF009;
inline constexpr uint16_t kFSP = 0xF00A;
inline constexpr uint16_t kFOPT = 0xF00B;
inline constexpr uint16_t kClientTextbox = 0xF00D;
inline constexpr uint16_t kChildAnchor = 0xF00F;
inline constexpr uint16_t kClientAnchor = 0xF010;
inline constexpr uint16_t kClientData = 0xF011;
inline constexpr uint16_t kFConnectorRule = 0xF012;
inline constexpr uint16_t kFArcRule = 0xF014;
inline constexpr uint16_t kFCalloutRule = 0xF017;
inline constexpr uint16_t kBlipEMF = 0xF01A;
inline constexpr uint16_t kBlipWMF = 0xF01B;
inline constexpr uint16_t kBlipPICT = 0xF01C;
inline constexpr uint16_t kBlipJPEG = 0xF01D;
inline constexpr uint16_t kBlipPNG = 0xF01E;
inline constexpr uint16_t kBlipDIB = 0xF01F;
inline constexpr uint16_t kBlipTIFF = 0xF029;
inline constexpr uint16_t kBlipJPEGCMYK = 0xF02A;  // read as a JPEG picture
inline constexpr uint16_t kFRITContainer = 0xF118;
inline constexpr uint16_t kFDGSL = 0xF119;
inline constexpr uint16_t kColorMRUContainer = 0xF11A;
inline constexpr uint16_t kFPSPL = 0xF11D;
inline constexpr uint16_t kSplitMenuColorContainer = 0xF11E;
inline constexpr uint16_t kSecondaryFOPT = 0xF121;
inline constexpr uint16_t kTertiaryFOPT = 0xF122;

}  // namespace OfficeArtType
}  // namespace korvo
