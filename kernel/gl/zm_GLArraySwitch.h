#pragma once

// Whether a sub-renderer may draw from vertex arrays where its path has an
// array form, or sends every vertex call by call. Off until the renderer's
// init turns it on.
class zm_GLArraySwitch {
 public:
  void setUseArrays(bool on) { useArrays = on; }
  bool getUseArrays() const { return useArrays; }

 protected:
  bool useArrays = false;
};
