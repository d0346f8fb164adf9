#include "kernel/solid/zm_ElementMaterial.h"

#include "kernel/solid/zm_Edge.h"
#include "kernel/solid/zm_ElementSide.h"
#include "kernel/solid/zm_Lasting.h"
#include "kernel/solid/zm_Loop.h"
#include "kernel/solid/zm_Vertex.h"

namespace {

// A column places an element's value by the element's offset over its size,
// so one column serves kinds of one size: edges and loops share one,
// vertices have their own.
constexpr std::size_t kLinkKindSize = sizeof(zm_Edge);
static_assert(sizeof(zm_Loop) == kLinkKindSize, "edges and loops share a column");

using LinkKindIds = zm_ElementColumn<int32_t, kLinkKindSize>;
using VertexIds = zm_ElementColumn<int32_t, sizeof(zm_Vertex)>;

// Never freed: elements of solids destroyed during exit still reach them.
LinkKindIds& linkKindIds() {
  static zm_Lasting<LinkKindIds> column;
  return *column;
}

VertexIds& vertexIds() {
  static zm_Lasting<VertexIds> column;
  return *column;
}

// Calls use(column) with the column of the kind's material ids.
template <class Use>
auto withColumn(unsigned char kind, Use use) {
  return kind == ZM_ELEMENT_VERTEX ? use(vertexIds()) : use(linkKindIds());
}

}  // namespace

int32_t zm_ElementMaterial::storedMaterialId() const {
  return withColumn(getType(), [this](auto& column) { return *column.find(this); });
}

// No material is what an element has without a value in the column.
void zm_ElementMaterial::setMaterialID(int32_t id) {
  if (id != -1) {
    withColumn(getType(), [this, id](auto& column) { return column.store(this, id); });
    flags_ = static_cast<unsigned char>(flags_ | kHasMaterialId);
  } else if ((flags_ & kHasMaterialId) != 0) {
    forgetMaterialId();
    flags_ = static_cast<unsigned char>(flags_ & ~kHasMaterialId);
  }
}

void zm_ElementMaterial::forgetMaterialId() {
  withColumn(getType(), [this](auto& column) {
    column.forget(this);
    return 0;
  });
}

void zm_ElementMaterial::releaseMaterialIds(unsigned char kind, const void* block,
                                            std::size_t bytes) {
  withColumn(kind, [block, bytes](auto& column) {
    column.release(block, bytes);
    return 0;
  });
}
