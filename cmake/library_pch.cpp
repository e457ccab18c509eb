// Carries the libraries' and modules' shared precompiled header (cmake/Airhost.cmake); never linked.
