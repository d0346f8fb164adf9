#pragma once

#include <new>

// A process-wide object that is made on its first use in static storage and
// never destroyed, for the tables beside the element store: elements of
// solids destroyed during exit still reach them, and a store that is emptied
// when memory has run out reaches them too, perhaps for the first time. So
// the object takes no heap memory of its own making (T's constructor must
// take none either), and no destructor runs at exit.
//
// Pre: a zm_Lasting is a function-local static (the first call makes it,
// once, whatever the threads).
template <class T>
class zm_Lasting {
 public:
  zm_Lasting() noexcept { new (storage_) T(); }
  zm_Lasting(const zm_Lasting&) = delete;
  zm_Lasting& operator=(const zm_Lasting&) = delete;

  T& operator*() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};
