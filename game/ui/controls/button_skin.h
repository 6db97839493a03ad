// Button skins: an image button hands to its skin the choice of the state image and label
// style it shows and the placing and drawing of its elements. Skins are objects of static
// lifetime that register themselves at start-up; each new image button takes the first skin,
// highest priority first, that accepts it. The toolkit's default skin (priority -1) accepts
// every button.
#pragma once

#include <cstdint>
#include <vector>

class image_button;

class button_skin {
 public:
  // Registers the skin.
  button_skin();
  // Leaves the registry, so a skin that dies before the program ends leaves no dangling
  // entry.
  virtual ~button_skin();
  button_skin(const button_skin&) = delete;
  button_skin& operator=(const button_skin&) = delete;

  virtual int32_t GetPriority() const { return -1; }
  virtual bool Accepts(const image_button& button) const = 0;
  // Once, when the button takes the skin.
  virtual void Attach(image_button& button) = 0;
  virtual void OnEnter(image_button& button) = 0;
  virtual void OnLeave(image_button& button) = 0;
  // Chooses the state image and the label style.
  virtual void Update(image_button& button) = 0;
  // Places and lays out the button's elements.
  virtual void PostUpdate(image_button& button) = 0;
  virtual void Draw(image_button& button) = 0;

 protected:
  // For the default skin, which the registry itself holds.
  struct unregistered_t {};
  explicit button_skin(unregistered_t) {}
};

// The toolkit's skin: the state image of the state bits, the label styles 55..59 (or the
// button's own), every element at the button's screen position, the main element and the
// label drawn. The game's skins derive from it.
class default_button_skin : public button_skin {
 public:
  default_button_skin() = default;
  bool Accepts(const image_button&) const override { return true; }
  void Attach(image_button&) override {}
  void OnEnter(image_button&) override {}
  void OnLeave(image_button&) override {}
  void Update(image_button& button) override;
  void PostUpdate(image_button& button) override;
  void Draw(image_button& button) override;

 protected:
  explicit default_button_skin(unregistered_t tag) : button_skin(tag) {}

 private:
  friend default_button_skin& GetDefaultButtonSkin();
};

// The default skin's one instance.
default_button_skin& GetDefaultButtonSkin();

class button_skin_registry {
 public:
  // The skins by priority, highest first, equal priorities in registration order; the
  // first that accepts the button, or null.
  button_skin* FindSkin(const image_button& button);
  void Register(button_skin* skin);
  void Unregister(const button_skin* skin);
  // Empties and frees the list.
  void Clear();
  // Zero when the list does not exist.
  int32_t Count() const { return skins_ != nullptr ? int32_t(skins_->size()) : 0; }
  bool HasSearched() const { return searched_; }

 private:
  // The list is made on first use with the default skin in it, so a search after a
  // shutdown (a second application in one process) still finds a skin.
  std::vector<button_skin*>& List();

  std::vector<button_skin*>* skins_ = nullptr;
  bool searched_ = false;
};

button_skin_registry& GetButtonSkinRegistry();
void RegisterButtonSkin(button_skin* skin);
// The application's teardown empties the registry (the framework's Destroy, through the
// toolkit's widget hooks).
void ShutdownButtonSkins();
