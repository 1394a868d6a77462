/* A full-screen game as the X server sees it: a window of its own that holds an active grab
 * of the whole keyboard (XGrabKeyboard, as SDL games take it), so every key goes to it and no
 * passive grab of another program fires. Says "grabbed" once the grab is held, and "press
 * KEYSYM" (in hex, the key's first symbol) for each key press it gets. Built and run by
 * hotkeys_grabbed.sh.
 *
 * usage: grab_keyboard X Y WIDTH HEIGHT
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "grab_keyboard: no X display\n");
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, (int16_t)atoi(argv[1]),
                      (int16_t)atoi(argv[2]), (uint16_t)atoi(argv[3]), (uint16_t)atoi(argv[4]), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char* title = "game";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        (uint32_t)strlen(title), title);
    xcb_map_window(c, window);
    xcb_flush(c);

    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, (uint8_t)count), NULL);
    if (!map) {
        fprintf(stderr, "grab_keyboard: no keyboard map\n");
        return 1;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);

    /* The grab needs the window viewable; a window manager may hold the keyboard a moment. */
    int grabbed = 0;
    for (int attempt = 0; attempt < 100 && !grabbed; ++attempt) {
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC),
            NULL);
        grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (!grabbed)
            nanosleep(&(struct timespec){0, 50 * 1000 * 1000}, NULL);
    }
    if (!grabbed) {
        fprintf(stderr, "grab_keyboard: the keyboard could not be grabbed\n");
        return 1;
    }
    printf("grabbed\n");
    fflush(stdout);

    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(c))) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const xcb_key_press_event_t* key = (const xcb_key_press_event_t*)event;
            printf("press 0x%x\n",
                   syms[(key->detail - setup->min_keycode) * map->keysyms_per_keycode]);
            fflush(stdout);
        }
        free(event);
    }
    free(map);
    return 0;
}
