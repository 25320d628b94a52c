// Which field of a variable or a table holds the labels-file position of each kind of text, and the
// global texts that new variables and tables start with.
#pragma once

#include <cstdint>

#include "compiler/work_area/text_kinds.h"
#include "formats/code/table_directory.h"
#include "formats/code/variable_directory.h"

namespace zq::compiler {

struct COMRTI;

// A kind of text, and the field of the entry that holds its position.
template <typename Entry>
struct TextField {
  TextKind kind;
  std::uint32_t Entry::*position;
};

inline constexpr TextField<VarDirEntry> kVariableTexts[] = {
    {TextKind::FL, &VarDirEntry::textX},  {TextKind::V, &VarDirEntry::textV},
    {TextKind::H, &VarDirEntry::textH},   {TextKind::VT, &VarDirEntry::textVT},
    {TextKind::HT, &VarDirEntry::textHT}, {TextKind::BT, &VarDirEntry::textBT},
    {TextKind::FT, &VarDirEntry::textFT}};
inline constexpr TextField<TableDirEntry> kTableTexts[] = {
    {TextKind::V, &TableDirEntry::textV},   {TextKind::H, &TableDirEntry::textH},
    {TextKind::VT, &TableDirEntry::textVT}, {TextKind::HT, &TableDirEntry::textHT},
    {TextKind::BT, &TableDirEntry::textBT}, {TextKind::FT, &TableDirEntry::textFT},
    {TextKind::IT, &TableDirEntry::textIT}};

// Gives a new variable or table, whose size is known, the global texts that fit it.
void TakeGlobalTexts(const COMRTI& rt, VarDirEntry& variable);
void TakeGlobalTexts(const COMRTI& rt, TableDirEntry& table);

// Sets those of the variable's texts that are of these kinds.
void SetTexts(VarDirEntry& variable, TextKinds kinds, std::uint32_t position);

}  // namespace zq::compiler
