package com.velmor.AI.lorvantiquel;

/**
 * The Android build configuration of the desktop stand-in. Not final, so that tests can vary a
 * value (through {@code Recorder.setStatic...}).
 *
 * <p>The two addresses default to the local backend's usual ports; a run whose backend listens
 * elsewhere names its own with the VM options {@code -Dquorvella.build.APP_LOG_URL=...} and
 * {@code -Dquorvella.build.APP_ASSETS_URL=...} (QUORVELLA_JVM_OPTIONS).
 */
public final class BuildConfig {
  public static String BUILD_TYPE = "debug";
  public static String FLAVOR = "tv";
  public static int VERSION_CODE = 140;
  public static String APP_ASSETS_URL = address("APP_ASSETS_URL", "http://127.0.0.1:777");
  public static String APP_LOG_URL = address("APP_LOG_URL", "https://127.0.0.1:8443");
  public static int ASSET_TYPE = 1;
  public static String VERSION_NAME = "1.4.0";
  public static String CHANNEL = "1000";
  public static String APP_ID = "KQ003";

  private BuildConfig() {}

  private static String address(String field, String fallback) {
    return System.getProperty("quorvella.build." + field, fallback);
  }
}
