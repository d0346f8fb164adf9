#include "kernel/core/zm_FVector.h"

#include "kernel/core/zm_Vector.h"

zm_FVector::zm_FVector(const zm_Vector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
