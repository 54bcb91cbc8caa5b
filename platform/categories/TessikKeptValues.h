// Values the platform does not keep, kept per object by key: object (not
// retained) -> dictionary of its values, under the table's lock. The table is
// made when a value is first kept, so loading the layer creates nothing; an
// object's entry goes when its dealloc calls TessikForgetKeptValues.
#pragma once

#import <Foundation/Foundation.h>

#include <pthread.h>

typedef struct {
  NSMapTable *table;
  pthread_mutex_t lock;
} TessikKeptValues;

#define TESSIK_KEPT_VALUES_INITIALIZER {NULL, PTHREAD_MUTEX_INITIALIZER}

// The value kept for key (autoreleased), or nil.
static inline id TessikKeptValue(TessikKeptValues *kept, id object, NSString *key) {
  pthread_mutex_lock(&kept->lock);
  id value = kept->table ? [[[(NSDictionary *)NSMapGet(kept->table, object) objectForKey:key] retain] autorelease] : nil;
  pthread_mutex_unlock(&kept->lock);
  return value;
}

// Keeps value for key; nil forgets the key.
static inline void TessikKeepValue(TessikKeptValues *kept, id object, NSString *key, id value) {
  pthread_mutex_lock(&kept->lock);
  if (!kept->table) kept->table = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSObjectMapValueCallBacks, 0);
  NSMutableDictionary *values = NSMapGet(kept->table, object);
  if (!values) {
    values = [NSMutableDictionary dictionary];
    NSMapInsert(kept->table, object, values);
  }
  if (value) [values setObject:value forKey:key];
  else [values removeObjectForKey:key];
  pthread_mutex_unlock(&kept->lock);
}

static inline void TessikForgetKeptValues(TessikKeptValues *kept, id object) {
  pthread_mutex_lock(&kept->lock);
  if (kept->table) NSMapRemove(kept->table, object);
  pthread_mutex_unlock(&kept->lock);
}
