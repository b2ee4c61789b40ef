// The per-user settings store on the registry: see settings.h.
#include "platform/settings.h"

#include "platform/error.h"

namespace platform::settings {

namespace {

constexpr std::string_view kBase = "Software\\Settings";

// An empty part would vanish when the path is split, leaving the path of the parent:
// remove_section would then delete the whole application.
void require_name(std::string_view name, const char* what) {
    if (name.empty()) throw Error(std::string("settings store: the ") + what + " name is empty");
}

std::string application_path(std::string_view application) {
    require_name(application, "application");
    return std::string(kBase) + "\\" + std::string(application);
}

}  // namespace

// Application "App" and section "Main" give Software\Settings\App\Main. A separator inside a name
// adds a further level.
std::string key_path(std::string_view application, std::string_view section) {
    require_name(section, "section");
    return application_path(application) + "\\" + std::string(section);
}

std::string get(std::string_view application, std::string_view section, std::string_view name,
                std::string_view default_value) {
    // The default stands in only for a missing key or value; a stored empty text is returned as it
    // is.
    const std::optional<std::string> v = registry::get_text(kRoot, key_path(application, section), name);
    return v ? *v : std::string(default_value);
}

void save(std::string_view application, std::string_view section, std::string_view name,
          std::string_view value) {
    registry::set_text(kRoot, key_path(application, section), name, value);
}

void save_all(std::string_view application, std::string_view section,
              const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string path = key_path(application, section);
    // One update for the whole list means one lock and at most one write, so the values are stored
    // together or not at all. A repeated name keeps its last value, and an empty list still
    // creates the section.
    registry::update(kRoot, [&](registry::Key& root) {
        registry::Key& k = root.create(path);
        for (const auto& [name, value] : values) k.set_text(name, value);
    });
}

bool remove(std::string_view application, std::string_view section, std::string_view name) {
    return registry::delete_value(kRoot, key_path(application, section), name);
}

bool remove_section(std::string_view application, std::string_view section) {
    return registry::delete_key(kRoot, key_path(application, section));
}

// Takes all sections of the application with it.
bool remove_application(std::string_view application) {
    return registry::delete_key(kRoot, application_path(application));
}

}  // namespace platform::settings
