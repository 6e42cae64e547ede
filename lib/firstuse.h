// An object made on its first use and kept to the end of the program.
//
// A global of it is constant-initialised: no constructor runs for it at
// start-up and no destructor at exit, and neither touches its page, in the
// runs that never use it.
#pragma once

// Args are the constant arguments of its constructor.
template <typename T, auto... Args>
class QrnFirstUse
{
public:
  constexpr QrnFirstUse() = default;
  QrnFirstUse(const QrnFirstUse &)            = delete;
  QrnFirstUse &operator=(const QrnFirstUse &) = delete;

  T &operator*()
  {
    if (object_ == nullptr)
    {
      object_ = new T(Args...);
    }
    return *object_;
  }
  T   *operator->() { return &**this; }
  // Whether it was made: what was never made has nothing to clear.
  bool made() const { return object_ != nullptr; }

private:
  T *object_ = nullptr;
};
