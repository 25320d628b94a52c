// The layouts of raw data files, and the choice of a layout by a file's extension.
#pragma once

#include <string_view>

namespace zq {

enum class RawDataType {
  Refused = -1,  // A name that ends in four points.
  Unknown = 0,
  Packed = 1,  // The layout of Cbr, without an extension of its own.
  Cbu = 2,
  Asc = 3,
  Csv = 4,
  Cbi = 5,
  Cbj = 6,
  Cba = 7,
  Cbc = 8,
  Csi = 9,
  Csj = 10,
  Csu = 11,
  Cbt = 12,
  Cst = 13,
  Csa = 14,
  Cbd = 15,
  Cbr = 16,
  Cbe = 17,
  Cbg = 18,
  Csg = 19,
  Uni = 20,
};

// By the last four characters of the name, in any case.
RawDataType DataTypeFromExt(std::string_view name);

// True for the layouts whose records are always held as punch words.
constexpr bool IsColumnBinary(RawDataType type) {
  return type == RawDataType::Cbu || (type >= RawDataType::Cbi && type <= RawDataType::Csg);
}

}  // namespace zq
