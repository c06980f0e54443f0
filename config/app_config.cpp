#include "config/app_config.hpp"

#include "core/version.hpp"

namespace bv {

namespace {

constexpr shell::Identity identity{
    .product_name = "Dovareze Redevor",
    .version = BV_VERSION,
    .identifier = "net.brenvolt.support",
};

constexpr shell::PackageInfo package{
    .name = identity.product_name,
    .version = identity.version,
    .authors = {},
    .description = "Dovareze Redevor — friend-facing support launcher",
    .package_name = "brenvolt-support",
};

// Only the title and the sizes differ from the framework's defaults. GPU compositing stays
// off: on this web view it costs memory and start-up time and the pages gain nothing from it.
constexpr shell::WindowConfig main_window{
    .label = "main",
    .page = "index.html",
    .title = "Dovareze Redevor",
    .size = {480, 720},
    .min_size = {380, 560},
    .resizable = true,
    .decorations = true,
    .drag_drop = true,
    .devtools = false,
    .hardware_acceleration = false,
};

}  // namespace

shell::Context build_context(const shell::AssetTable& assets) {
  return shell::Context{
      .identity = identity,
      .package = package,
      .window = main_window,
      .permissions = permission_table(),
      .fs_scope = {},  // allows no path
      .icon = window_icon(),
      .assets = assets,
  };
}

}  // namespace bv
