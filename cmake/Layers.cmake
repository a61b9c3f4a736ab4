# The layers of the house, checked on the link graph when the build is
# configured: a library lower in the house links nothing of a layer above it,
# neither directly nor through what it links (private links of a static
# library included). A link that breaks a rule stops the configuration.

# The imported targets of the packages that the rules name, so that the links
# through them can be followed from here.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Sql PrintSupport)

# The targets that `target` links, directly and through the libraries it
# links, with aliases resolved; in `out`.
function(_lnw_linked_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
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
      # A link inside a generator expression ($<LINK_ONLY:...> and the
      # conditional ones) counts as a link.
      set(names ${item})
      if(item MATCHES "\\$<")
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${item}")
      endif()
      foreach(name IN LISTS names)
        if(TARGET ${name})
          list(APPEND queue ${name})
        elseif(name MATCHES "::")
          # An imported target of another folder: linked, not followed.
          list(APPEND seen ${name})
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when `target` links any of the targets that follow.
function(lnw_forbid_links target)
  _lnw_linked_closure(${target} linked)
  foreach(forbidden IN LISTS ARGN)
    if(TARGET ${forbidden})
      get_target_property(aliased ${forbidden} ALIASED_TARGET)
      if(aliased)
        set(forbidden ${aliased})
      endif()
    endif()
    if(forbidden IN_LIST linked)
      message(FATAL_ERROR "${target} links ${forbidden}, which lies above it in the layers")
    endif()
  endforeach()
endfunction()

# The libraries know nothing of Qt.
foreach(library common Korux232 Fluvap refprop VYMRefr31-LNW VYMEngLNW20 lnw_units)
  lnw_forbid_links(${library} Qt6::Core)
endforeach()
# The project store: Qt Core and Sql, no widgets. Its Qt dialogs are a library
# of their own (lnw_suite_dialogs) that the program links.
lnw_forbid_links(lnw_suite Qt6::Widgets Qt6::Gui lnw_suite_dialogs)
# The open project and its commands: Qt Core, and of the engine only its
# refrigerant catalogue.
lnw_forbid_links(lnw_project Qt6::Widgets Qt6::Gui VYMEngLNW20 lnw_suite)
# The texts: start-up hands them what they need of the suite and the box
# function of the desktop; they link neither the store nor widgets.
lnw_forbid_links(lnw_resources lnw_suite Qt6::Widgets Qt6::Gui)
# The shell's core (the session, the desktop seam, the project databases, the
# record's fields): Qt Core and Sql. Its windows (lnw_shell_windows) lie above
# it, with the desktop's Qt side.
lnw_forbid_links(lnw_shell_core Qt6::Widgets Qt6::Gui Qt6::PrintSupport lnw_shell_windows lnw_unitentry
                 lnw_suite_dialogs)
