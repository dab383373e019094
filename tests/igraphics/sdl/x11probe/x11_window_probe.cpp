// Test helper for the window end-to-end run: finds the app's window on the X server, captures
// it to a PPM file and says whether it shows more than one colour, covers it with another window
// for a moment (so its content is lost and it is sent an expose), or asks it to close the way a
// window manager does.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Only a window on screen counts: the app makes its window hidden and shows it once the editor is in.
Window FindByName(Display* display, Window window, const char* name) {
  char* windowName = nullptr;
  if (XFetchName(display, window, &windowName) && windowName) {
    const bool match = std::strcmp(windowName, name) == 0;
    XFree(windowName);
    if (match && Viewable(display, window)) return window;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindByName(display, children[i], name);
  if (children) XFree(children);
  return found;
}

int Capture(Display* display, Window window, const char* path) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return std::fprintf(stderr, "capture failed\n"), 1;
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return std::fprintf(stderr, "cannot write %s\n", path), 1;
  std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
  const unsigned long first = XGetPixel(image, 0, 0);
  long differing = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      if (pixel != first) ++differing;
      const unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                    static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                    static_cast<unsigned char>(pixel & image->blue_mask)};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  std::fclose(out);
  XDestroyImage(image);
  std::printf("size %dx%d differing %ld\n", attributes.width, attributes.height, differing);
  return differing > 0 ? 0 : 2;
}

// A plain red window over the whole of window, shown then taken away: with no compositor and no
// backing store, what it covered is the app's to draw again.
int Cover(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  XSetWindowAttributes cover{};
  cover.override_redirect = True;
  cover.background_pixel = 0xff0000;
  const Window red = XCreateWindow(display, attributes.root, x, y, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
  XMapRaised(display, red);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  XDestroyWindow(display, red);
  XSync(display, False);
  return 0;
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "capture") == 0 && argc < 4)) {
    std::fprintf(stderr, "usage: x11_window_probe find|capture|cover|close NAME [OUT.ppm]\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::fprintf(stderr, "no X display\n"), 1;
  const Window window = FindByName(display, DefaultRootWindow(display), argv[2]);
  int result = 3;
  if (window) {
    const std::string command = argv[1];
    if (command == "find") result = 0;
    if (command == "capture") result = Capture(display, window, argv[3]);
    if (command == "cover") result = Cover(display, window);
    if (command == "close") result = Close(display, window);
  }
  XCloseDisplay(display);
  return result;
}
