# The window watches its X display connection itself (host/x11_guard):
# Xlib's error handlers are set directly, so the window module links libX11.
if(VX_WINDOW)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  target_link_libraries(vx_window_module PRIVATE PkgConfig::X11)
endif()
