#include "kernel/core/zm_Model.h"

zm_Model::zm_Model(zm_Shape* s) : zm_MatrixAdmin(ZM_MODEL), shape(s) {}

zm_Model::~zm_Model() = default;

void zm_Model::preDraw() {}

void zm_Model::postDraw() {}

void zm_Model::textureBound(int) {}
