# The window watches its X display connection itself (platform/x11_guard):
# Xlib's error handlers are set directly, so the program links libX11.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(vellumax_core PUBLIC PkgConfig::X11)
