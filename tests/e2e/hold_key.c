/* Another program that holds a key: grabs one key on the root window, as a desktop's own
 * shortcuts do, says "holding" once the grab is granted and "pressed" each time the key goes
 * down. Built and run by hotkeys.sh.
 *
 * usage: hold_key KEYSYM MODIFIERS   (numbers, e.g. 0x33 12 for Ctrl+Alt+3: 4 Control, 8 Mod1)
 */
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s KEYSYM MODIFIERS\n", argv[0]);
        return 2;
    }
    const xcb_keysym_t keysym = (xcb_keysym_t)strtoul(argv[1], NULL, 0);
    const uint16_t modifiers = (uint16_t)strtoul(argv[2], NULL, 0);
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "hold_key: no X display\n");
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, (uint8_t)count), NULL);
    if (!map) {
        fprintf(stderr, "hold_key: no keyboard map\n");
        return 1;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t keycode = 0;
    for (int k = 0; k < count && !keycode; ++k)
        if (syms[k * map->keysyms_per_keycode] == keysym)
            keycode = (xcb_keycode_t)(setup->min_keycode + k);
    free(map);
    if (!keycode) {
        fprintf(stderr, "hold_key: no key gives 0x%x\n", keysym);
        return 1;
    }

    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                XCB_GRAB_MODE_ASYNC));
    if (error) {
        fprintf(stderr, "hold_key: the grab failed with error %d\n", error->error_code);
        return 1;
    }
    printf("holding\n");
    fflush(stdout);
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(c))) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            printf("pressed\n");
            fflush(stdout);
        }
        free(event);
    }
    return 0;
}
