#include "kernel/core/zm_MatAdmin.h"

#include "kernel/core/zm_ReportError.h"

const zm_Material& defaultMaterial() {
  static const zm_Material material;
  return material;
}

zm_MatAdmin::zm_MatAdmin() : zm_BaseObject(ZM_MATADMIN) {}

void zm_MatAdmin::setMaterial(const zm_Material& newMaterial) {
  material = newMaterial;
  colorID = -1;
}

const zm_Material* zm_MatAdmin::getPaletteMaterial(int index) const {
  if (index < 0 || index >= getPaletteSize()) return &defaultMaterial();
  return &palette[static_cast<size_t>(index)];
}

void zm_MatAdmin::clearPalette() {
  palette.clear();
  colorID = -1;
}

void zm_MatAdmin::pushPalette(const zm_Material& entry) { palette.push_back(entry); }

// Overwrites entry `index`, or appends it when the index is the size; an
// index beyond the size first fills the gap with default materials.
void zm_MatAdmin::setPaletteMaterial(const zm_Material& entry, int index) {
  if (index < 0) return;
  if (index >= paletteIndexLimit) {
    zm_ReportError("zm_MatAdmin", "setPaletteMaterial", 1, "Palette Index Error.");
    return;
  }
  if (index < getPaletteSize()) {
    palette[static_cast<size_t>(index)] = entry;
    return;
  }
  // The entry may be one of this palette's own, which growing it moves.
  const zm_Material copy = entry;
  palette.resize(static_cast<size_t>(index));
  palette.push_back(copy);
}

void zm_MatAdmin::Print(int tabs, const std::string& tag) const {
  const std::string indent(tabs > 0 ? static_cast<size_t>(tabs) : 0, '\t');
  const int inner = tabs + 1;
  zm_ReportMessage(indent + (tag.empty() ? std::string("MatAdmin {") : "MatAdmin[" + tag + "] = {"));
  zm_ReportMessage(indent + zm_FormatString("\tthisColorID = %d;", colorID));
  material.Print(inner, "THISMAT");
  for (int i = 0; i < getPaletteSize(); ++i)
    palette[static_cast<size_t>(i)].Print(inner, zm_FormatString("PAL%d", i));
  for (const char* line : {"\tColID = {", "\t}", "}"}) zm_ReportMessage(indent + line);
}
