# The layers of the house, checked on the link graph when the build is
# configured: each layer links only what its list in LayerRules.cmake gives
# it (the layers below it, but its exceptions, and the Qt modules and other
# packages named there), neither directly nor through what it links (private
# links of a static library included). A link that breaks a rule stops the
# configuration.

# The imported targets of the packages, so that their aliases resolve here.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Sql PrintSupport Network)

include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)
lnw_check_layers()
