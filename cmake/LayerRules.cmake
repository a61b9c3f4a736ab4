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
# it. A layer links what it is built from too: the object libraries of its
# sources ($<TARGET_OBJECTS:...>) with what they link, the libraries of its
# linker options (-l<library> or a library's file) and the layers whose
# include folders it names (through $<TARGET_PROPERTY:...> or as a folder
# inside theirs). A link counts wherever it is written: CMake's markers
# around a link written in another folder (::@(...)) are taken away, and an
# alias counts as the target it names. Layers.cmake checks the build's
# targets against these rules when the build is configured;
# cmake/tests/layers checks the rules themselves.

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

# The folders of the layers, for the include folders a target names: in
# `out`, one "<folder>|<layer>" a folder, each layer's source folder and the
# folders of its interface (the generator expressions around them taken
# away), the longest first.
function(_lnw_layer_folders out)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set(entries)
  foreach(layer IN LISTS layers)
    if(NOT TARGET ${layer})
      continue()
    endif()
    get_target_property(folders ${layer} SOURCE_DIR)
    get_target_property(interface ${layer} INTERFACE_INCLUDE_DIRECTORIES)
    if(interface)
      string(REGEX MATCHALL "/[^;<>$,]+" paths "${interface}")
      list(APPEND folders ${paths})
    endif()
    foreach(folder IN LISTS folders)
      cmake_path(NORMAL_PATH folder)
      string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
      string(LENGTH "${folder}" length)
      # Sorted by length, longest first: 10000 less the length, four digits
      # for any folder shorter than 9000 characters.
      math(EXPR key "10000 - ${length}")
      list(APPEND entries "${key}|${folder}|${layer}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  list(SORT entries)
  list(TRANSFORM entries REPLACE "^[0-9]+\\|" "")
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# The layers a folder belongs to, in `out`: those whose folder holds it,
# the longest such folder only (several layers when they share it); none
# when it lies in no layer's folder. The folders of the layers are read once
# a check (_lnw_layer_folders), when a folder is first asked for.
function(_lnw_folder_layers path out)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  get_property(read GLOBAL PROPERTY LNW_LAYER_FOLDERS_READ)
  if(NOT read)
    _lnw_layer_folders(folders)
    set_property(GLOBAL PROPERTY LNW_LAYER_FOLDERS "${folders}")
    set_property(GLOBAL PROPERTY LNW_LAYER_FOLDERS_READ TRUE)
  endif()
  get_property(folders GLOBAL PROPERTY LNW_LAYER_FOLDERS)
  set(owners)
  set(found)
  foreach(entry IN LISTS folders)
    string(REGEX MATCH "^(.*)\\|([^|]*)$" match "${entry}")
    set(folder "${CMAKE_MATCH_1}")
    set(layer "${CMAKE_MATCH_2}")
    if(found AND NOT folder STREQUAL found)
      break()
    endif()
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0)
      set(found "${folder}")
      list(APPEND owners ${layer})
    endif()
  endforeach()
  set(${out} ${owners} PARENT_SCOPE)
endfunction()

# What a library linked by name, by -l<name> or by file stands for: a Qt
# module (Qt6<Module>: Qt6::<Module>), a layer (its output name) or the
# library's name; a file of another library keeps its path, a target its
# name.
function(_lnw_library_of item out)
  if(item MATCHES "^-l:?(.+)$")
    set(name "${CMAKE_MATCH_1}")
  elseif(TARGET ${item} OR item MATCHES "::|^-")
    set(${out} "${item}" PARENT_SCOPE)
    return()
  else()
    set(name "${item}")
  endif()
  set(file FALSE)
  if(name MATCHES "(^|/)lib([^/]+)\\.(so|a|dylib)(\\.[0-9]+)*$")
    set(name "${CMAKE_MATCH_2}")
    set(file TRUE)
  elseif(name MATCHES "/")
    set(${out} "${item}" PARENT_SCOPE)
    return()
  endif()
  if(name MATCHES "^Qt6(.+)$" AND NOT TARGET ${name})
    set(${out} "Qt6::${CMAKE_MATCH_1}" PARENT_SCOPE)
    return()
  endif()
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  foreach(layer IN LISTS layers)
    if(TARGET ${layer})
      get_target_property(output ${layer} OUTPUT_NAME)
      if(NOT output)
        set(output ${layer})
      endif()
      if(name STREQUAL output)
        set(${out} ${layer} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  if(file)
    set(name "${item}")
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The targets a generator expression names ($<TARGET_OBJECTS:x>,
# $<TARGET_PROPERTY:x,...>, $<TARGET_FILE:x> and the like), in `out`.
function(_lnw_targets_named text out)
  string(REGEX MATCHALL "\\$<TARGET_[A-Z_]+:[^,>]+" found "${text}")
  list(TRANSFORM found REPLACE "^\\$<TARGET_[A-Z_]+:" "")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries the linker options `text` link: -l<name>, library files and
# the targets of generator expressions, in `out`.
function(_lnw_option_links text out)
  _lnw_targets_named("${text}" names)
  string(REPLACE "-l:" "-l" text "${text}")
  string(REGEX REPLACE "[ ,:>]" ";" tokens "${text}")
  set(soname FALSE)
  foreach(token IN LISTS tokens)
    # The name a shared library gives itself is no library it links.
    if(soname)
      set(soname FALSE)
    elseif(token MATCHES "^-?-(soname|h)$")
      set(soname TRUE)
    elseif(token MATCHES "^-l." OR token MATCHES "lib[^/]+\\.(so|a|dylib)(\\.[0-9]+)*$")
      _lnw_library_of("${token}" name)
      list(APPEND names "${name}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# What `current` is built from and links, as names (aliases not yet
# resolved), in `out`: its link libraries and those of its interface, the
# object libraries of its sources, the libraries of its link options and
# the layers whose include folders it names (through a generator expression
# or as a folder of theirs; its own folders not). A link written from
# another folder is wrapped in CMake's markers (::@(...) ... ::@), which are
# taken away.
function(_lnw_built_from current out)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set(ownIncludes)
  get_target_property(value ${current} INTERFACE_INCLUDE_DIRECTORIES)
  if(value)
    string(REGEX MATCHALL "/[^;<>$,]+" ownIncludes "${value}")
    list(TRANSFORM ownIncludes REPLACE "(.)/$" "\\1")
  endif()
  get_target_property(imported ${current} IMPORTED)
  get_target_property(type ${current} TYPE)
  set(own_too OFF)
  if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
    set(own_too ON)
  endif()
  set(names)
  foreach(kind LINK_LIBRARIES SOURCES LINK_OPTIONS INCLUDE_DIRECTORIES)
    set(values)
    if(own_too)
      get_target_property(value ${current} ${kind})
      if(value)
        list(APPEND values ${value})
      endif()
    endif()
    get_target_property(value ${current} INTERFACE_${kind})
    if(value)
      list(APPEND values ${value})
    endif()
    foreach(item IN LISTS values)
      string(REGEX REPLACE "::@(\\([^)]*\\)|<[^>]*>)?" "" item "${item}")
      if(item STREQUAL "")
        continue()
      endif()
      if(kind STREQUAL "LINK_LIBRARIES" AND item MATCHES "\\$<")
        # Of a generator expression, the targets and the imported names,
        # and the libraries of the linker flags in it.
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" tokens "${item}")
        foreach(token IN LISTS tokens)
          if(TARGET ${token} OR token MATCHES "::")
            list(APPEND names ${token})
          endif()
        endforeach()
      endif()
      if(kind STREQUAL "LINK_LIBRARIES" AND NOT item MATCHES "\\$<|^-")
        _lnw_library_of("${item}" name)
        list(APPEND names "${name}")
      elseif(kind MATCHES "^LINK_")
        _lnw_option_links("${item}" more)
        list(APPEND names ${more})
      elseif(kind STREQUAL "SOURCES")
        _lnw_targets_named("${item}" more)
        list(APPEND names ${more})
      else()
        _lnw_targets_named("${item}" more)
        list(APPEND names ${more})
        string(REGEX MATCHALL "/[^;<>$,]+" paths "${item}")
        foreach(path IN LISTS paths)
          # A layer's own folder is its own (no folder lies deeper in it).
          if(current IN_LIST layers)
            string(REGEX REPLACE "(.)/$" "\\1" plain "${path}")
            get_target_property(made ${current} SOURCE_DIR)
            if(plain STREQUAL made OR plain IN_LIST ownIncludes)
              continue()
            endif()
          endif()
          _lnw_folder_layers("${path}" owners)
          if(NOT current IN_LIST owners)
            list(APPEND names ${owners})
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# What `target` is built from and links, directly and through the house's
# own targets it reaches (imported targets and system libraries are named,
# not followed), in `all`; in `own`, what it reaches directly or through
# house targets that are no layer (its object libraries and helpers).
# Aliases resolved; a link inside a generator expression ($<LINK_ONLY:...>
# and the conditional ones) counts as a link.
function(_lnw_linked_closure target all own)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set_property(GLOBAL PROPERTY LNW_LAYER_FOLDERS_READ FALSE)
  get_target_property(targetFolder ${target} SOURCE_DIR)
  set(seen)
  set(mine)
  set(queue ${target})
  set(ownQueue ${target})
  while(queue)
    list(POP_FRONT queue current)
    list(FIND ownQueue ${current} viaOwn)
    _lnw_built_from(${current} names)
    foreach(name IN LISTS names)
      _lnw_unalias(${name} name)
      if(name STREQUAL target OR name STREQUAL current)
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
        get_target_property(nameType ${name} TYPE)
        if(NOT nameImported AND nameType STREQUAL "OBJECT_LIBRARY")
          # Objects made in another layer's folder are a part of that layer.
          get_target_property(made ${name} SOURCE_DIR)
          set(owners)
          if(NOT made STREQUAL targetFolder)
            _lnw_folder_layers("${made}" owners)
          endif()
          if(owners AND NOT target IN_LIST owners)
            foreach(owner IN LISTS owners)
              if(NOT owner IN_LIST seen)
                list(APPEND seen ${owner})
                list(APPEND queue ${owner})
              endif()
            endforeach()
          endif()
        endif()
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
  set(objects)
  foreach(name IN LISTS all)
    if(TARGET ${name})
      get_target_property(type ${name} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        list(APPEND objects ${name})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES all)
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
    elseif(TARGET ${name} AND name IN_LIST objects)
      # The objects it is built from are its own; what they link is checked.
      continue()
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
