package com.games.activities;

import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The game asks this class for the device id. On Android the app's activity
 * installs a {@link Device} that reads the platform's id when it starts.
 */
public class GameActivity {
    /** Where the device id comes from. */
    public interface Device {
        String deviceId();
    }

    private static final Logger LOG = Logger.getLogger("GameActivity");
    private static volatile Device device;

    public static void setDevice(Device d) {
        device = d;
    }

    /** Called by the game once at launch; an empty text when there is no id. */
    public static String getDeviceId() {
        Device d = device;
        if (d == null) return "";
        try {
            String id = d.deviceId();
            return id == null ? "" : id;
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "no device id", e);
            return "";
        }
    }
}
