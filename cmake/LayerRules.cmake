# The layers of the house and what each may link. The layers are declared
# from the bottom of the house up, in the order of the Layout table of the
# root README.md, and each may link:
#
# - the layers below it, but those named after EXCEPT and those that may
#   link a Qt module it may not (a layer without widgets links no layer
#   with them);
# - of Qt, the modules named after QT (Qt6::<module>);
# - of other packages and the house's targets that are no layer (system
#   libraries, imported targets, helpers), those named after PACKAGES.
#
# Everything else is refused. Links count directly and through what the
# layer links (private links of a static library included): a layer reached
# through another must be one the layer may link, and so must each Qt
# module; another package or helper is the business of the layer that links
# it. Layers.cmake checks the build's targets against these rules when the
# build is configured; cmake/tests/layers checks the rules themselves.

# Declares the next layer up: lnw_layer(<target> [EXCEPT <layer>...]
# [QT <module>...] [PACKAGES <name>...]).
function(lnw_layer target)
  cmake_parse_arguments(ARG "" "" "EXCEPT;QT;PACKAGES" ${ARGN})
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  if(target IN_LIST layers)
    message(FATAL_ERROR "The layer ${target} is declared twice")
  endif()
  foreach(layer IN LISTS ARG_EXCEPT)
    if(NOT layer IN_LIST layers)
      message(FATAL_ERROR "${target} excepts ${layer}, which is no layer below it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY LNW_LAYERS ${target})
  set_property(GLOBAL PROPERTY LNW_LAYER_EXCEPT_${target} ${ARG_EXCEPT})
  set_property(GLOBAL PROPERTY LNW_LAYER_QT_${target} ${ARG_QT})
  set_property(GLOBAL PROPERTY LNW_LAYER_PACKAGES_${target} ${ARG_PACKAGES})
endfunction()

# The rules of layer `target` into the caller's variables: the house's
# layers (layers), the layer's place among them (position), its exceptions
# (except), Qt modules (qt) and other packages (packages).
macro(_lnw_layer_rules target)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  get_property(except GLOBAL PROPERTY LNW_LAYER_EXCEPT_${target})
  get_property(qt GLOBAL PROPERTY LNW_LAYER_QT_${target})
  get_property(packages GLOBAL PROPERTY LNW_LAYER_PACKAGES_${target})
  list(FIND layers ${target} position)
endmacro()

# What `target` may link, in `out`: the layers below it but its exceptions
# and those with Qt modules it may not link, the Qt modules (as
# Qt6::<module>) and the other packages of its list.
function(lnw_layer_may_link target out)
  _lnw_layer_rules(${target})
  set(may)
  if(position GREATER 0)
    list(SUBLIST layers 0 ${position} below)
    foreach(layer IN LISTS below)
      get_property(theirs GLOBAL PROPERTY LNW_LAYER_QT_${layer})
      set(more ${theirs})
      if(qt)
        list(REMOVE_ITEM more ${qt})
      endif()
      if(NOT layer IN_LIST except AND NOT more)
        list(APPEND may ${layer})
      endif()
    endforeach()
  endif()
  list(TRANSFORM qt PREPEND "Qt6::")
  list(APPEND may ${qt} ${packages})
  set(${out} ${may} PARENT_SCOPE)
endfunction()

# The target an alias names, or the name itself.
function(_lnw_unalias name out)
  if(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# What `target` links, directly and through the house's own targets it
# links (imported targets and system libraries are named, not followed), in
# `all`; in `own`, what it links directly or through house targets that are
# no layer. Aliases resolved; a link inside a generator expression
# ($<LINK_ONLY:...> and the conditional ones) counts as a link.
function(_lnw_linked_closure target all own)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set(seen)
  set(mine)
  set(queue ${target})
  set(ownQueue ${target})
  while(queue)
    list(POP_FRONT queue current)
    list(FIND ownQueue ${current} viaOwn)
    set(items)
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND items ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND items ${interface})
    endif()
    foreach(item IN LISTS items)
      set(names ${item})
      if(item MATCHES "\\$<")
        # Of a generator expression, the targets and the imported names.
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" tokens "${item}")
        set(names)
        foreach(token IN LISTS tokens)
          if(TARGET ${token} OR token MATCHES "::")
            list(APPEND names ${token})
          endif()
        endforeach()
      endif()
      foreach(name IN LISTS names)
        _lnw_unalias(${name} name)
        if(name STREQUAL target)
          continue()
        endif()
        if(viaOwn GREATER_EQUAL 0 AND NOT name IN_LIST mine)
          list(APPEND mine ${name})
        endif()
        if(name IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${name})
        if(TARGET ${name})
          get_target_property(nameImported ${name} IMPORTED)
          if(NOT nameImported)
            list(APPEND queue ${name})
            # Through a helper of the house the links are still the layer's
            # own; through another layer they are that layer's.
            if(viaOwn GREATER_EQUAL 0 AND NOT name IN_LIST layers)
              list(APPEND ownQueue ${name})
            endif()
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${all} ${seen} PARENT_SCOPE)
  set(${own} ${mine} PARENT_SCOPE)
endfunction()

# The links of layer `target` that its list refuses, one message each, in
# `out` (empty: none).
function(lnw_layer_refusals target out)
  _lnw_layer_rules(${target})
  lnw_layer_may_link(${target} may)
  _lnw_linked_closure(${target} all own)
  set(refusals)
  foreach(name IN LISTS all)
    list(FIND layers ${name} at)
    if(at GREATER_EQUAL 0)
      if(name IN_LIST may)
        continue()
      elseif(at GREATER position)
        set(why "which lies above it in the layers")
      elseif(name IN_LIST except)
        set(why "which its layer may not link")
      else()
        set(why "which may link Qt modules its layer may not")
      endif()
      list(APPEND refusals "${target} links ${name}, ${why}")
    elseif(name MATCHES "^Qt6?::(.+)$")
      if(NOT CMAKE_MATCH_1 IN_LIST qt)
        string(REPLACE ";" " " modules "${qt}")
        if(NOT modules)
          set(modules "none")
        endif()
        list(APPEND refusals "${target} links ${name}, a Qt module its layer may not link (of Qt: ${modules})")
      endif()
    elseif(name IN_LIST own AND NOT name IN_LIST packages)
      list(APPEND refusals "${target} links ${name}, which is not on its layer's list")
    endif()
  endforeach()
  set(${out} ${refusals} PARENT_SCOPE)
endfunction()

# Stops the configuration at every layer that links what its list refuses,
# and at a layer that is no target.
function(lnw_check_layers)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set(all)
  foreach(layer IN LISTS layers)
    if(NOT TARGET ${layer})
      list(APPEND all "the layer ${layer} is no target")
      continue()
    endif()
    lnw_layer_refusals(${layer} refusals)
    list(APPEND all ${refusals})
  endforeach()
  if(all)
    list(JOIN all "\n  " text)
    message(FATAL_ERROR "Links that break the layers (cmake/LayerRules.cmake):\n  ${text}")
  endif()
endfunction()

# ---- The house, from the bottom up (the root README's Layout table) ----

# The libraries know nothing of Qt.
lnw_layer(common)
lnw_layer(Korux232)
lnw_layer(Fluvap PACKAGES ${CMAKE_DL_LIBS})
lnw_layer(refprop PACKAGES ${CMAKE_DL_LIBS})
lnw_layer(VYMRefr31-LNW PACKAGES ${CMAKE_DL_LIBS})
lnw_layer(lnw_refrigerant_catalogue)
lnw_layer(VYMEngLNW20)
lnw_layer(lnw_units)
lnw_layer(lnw_unitentry QT Core Gui Widgets)
# The project store: Qt Core and Sql, no widgets. Its Qt dialogs are a
# library of their own (lnw_suite_dialogs) that the program links.
lnw_layer(lnw_suite QT Core Sql PACKAGES PkgConfig::LIBZIP)
lnw_layer(lnw_suite_dialogs QT Core Gui Widgets Sql)
lnw_layer(lnw_reportdoc QT Core Gui PrintSupport)
# The open project and its commands: Qt Core; of the engine only its
# refrigerant catalogue; no project store (its storage is reached through
# interfaces).
lnw_layer(lnw_project EXCEPT VYMEngLNW20 lnw_suite QT Core)
# The texts: start-up hands them what they need of the suite and the box
# function of the desktop; they link neither the store nor widgets.
lnw_layer(lnw_resources EXCEPT lnw_suite QT Core Sql PACKAGES pugixml::pugixml)
# The shell's core (the session, the desktop seam, the project databases, the
# record's fields): Qt Core and Sql. Its windows lie above it, with the
# desktop's Qt side.
lnw_layer(lnw_shell_core QT Core Sql)
lnw_layer(lnw_shell_windows QT Core Gui Widgets Sql PrintSupport)
lnw_layer(lnw_report QT Core Gui Widgets Sql PrintSupport)
lnw_layer(lnw_mainwindow QT Core Gui Widgets Sql PrintSupport Network)
lnw_layer(LNW50 QT Core Gui Widgets Sql PrintSupport Network)
