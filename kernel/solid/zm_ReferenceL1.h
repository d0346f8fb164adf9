#pragma once

class zm_DataBase;

// The bottom of a solid's access layers: the element store they all work on.
// The store belongs to the solid; the layers only point at it.
class zm_ReferenceL1 {
 public:
  zm_ReferenceL1() = default;

  void setDataBase(zm_DataBase* dataBase) { dataBase_ = dataBase; }
  zm_DataBase* getDataBase() const { return dataBase_; }
  bool hasDataBase() const { return dataBase_ != nullptr; }

 protected:
  ~zm_ReferenceL1() = default;

 private:
  zm_DataBase* dataBase_ = nullptr;
};
